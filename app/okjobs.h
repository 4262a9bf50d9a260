#pragma once

class QWidget;

namespace vuk {

class DialogController;
class ImportJob;

// Registers the jobs of the dialog's OK command that exist, and their messages, as the
// program runs them: the folder import in mode 1, which asks about each file it cannot read
// and names the files it cannot record first; and any job's OkError as its message box.
void installOkJobs(DialogController &dialogs, ImportJob &importJob, QWidget *messageParent);

} // namespace vuk
