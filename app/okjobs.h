#pragma once

class QWidget;

namespace vuk {

class DialogController;
class ImportJob;
class OpenJob;
class SaveJob;

// Gives the dialog's OK command its jobs, and their messages, as the program runs them: the
// folder import, which asks about each file it cannot read and names the files it cannot
// record first; the save and the open, each with its check while the dialog is shown; and
// any job's OkError as its message box.
void installOkJobs(DialogController &dialogs, ImportJob &importJob, SaveJob &saveJob,
                   OpenJob &openJob, QWidget *messageParent);

} // namespace vuk
