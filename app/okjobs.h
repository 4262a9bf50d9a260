#pragma once

class QWidget;

namespace vuk {

class DialogController;
class ImportJob;
class OpenJob;
class SaveJob;

// Registers the jobs of the dialog's OK command, and their messages, as the program runs
// them: the folder import in mode 1, which asks about each file it cannot read and names
// the files it cannot record first; the save in mode 2 and the open in mode 3, each with
// its check while the dialog is shown; and any job's OkError as its message box.
void installOkJobs(DialogController &dialogs, ImportJob &importJob, SaveJob &saveJob,
                   OpenJob &openJob, QWidget *messageParent);

} // namespace vuk
