/*
 * Connects the dialog's OK command to the import, save and open jobs by storing lambdas in the
 * controller's OkJobs and in the jobs' own handlers. An OkJobs entry receives the dialog and
 * passes it, or the lists read from it, to its job. Questions, notes and errors come back through
 * the handlers, which show them with messageParent.
 */
#include "app/okjobs.h"

#include "dialog/dialog.h"
#include "dialog/dialogcontroller.h"
#include "dialog/dirlist.h"
#include "dialog/filelist.h"
#include "dialog/importjob.h"
#include "dialog/okerror.h"
#include "dialog/okmessages.h"
#include "dialog/openjob.h"
#include "dialog/savejob.h"

namespace vuk {

// The lambdas keep references to the three jobs and the bare messageParent pointer, so all of
// these must stay alive as long as dialogs or a job can call them.
void installOkJobs(DialogController &dialogs, ImportJob &importJob, SaveJob &saveJob,
                   OpenJob &openJob, QWidget *messageParent)
{
    importJob.setUnnamableHandler(
        [messageParent](const QString &message, const QStringList &names) {
            showUnnamable(messageParent, message, names);
        });
    importJob.setBadFileHandler([messageParent](const QString &name, const QString &reason) {
        // A true answer skips this file; false stops the import.
        return askInvalidFile(messageParent, name, reason) ? ImportJob::BadFileChoice::Skip
                                                           : ImportJob::BadFileChoice::Stop;
    });
    OkJobs &jobs = dialogs.jobs();
    jobs.importFolder = [&importJob](DiaLog &dialog) {
        // A copy: the dialog's lists must not change under the running import.
        const QByteArray folder = dialog.Dir1()->nativePath();
        const QList<FolderEntry> entries = dialog.File1()->entries();
        const QList<QByteArray> unnamable = dialog.File1()->unnamable();
        importJob.run(folder, entries, unnamable);
    };
    jobs.saveCheck = [&saveJob](DiaLog &dialog) { return saveJob.check(dialog); };
    jobs.save = [&saveJob](DiaLog &dialog) { saveJob.run(dialog); };
    jobs.openCheck = [&openJob](DiaLog &dialog) { return openJob.check(dialog); };
    jobs.open = [&openJob](DiaLog &dialog) { openJob.run(dialog); };
    const auto note = [messageParent](const QString &text) { showAlbumNote(messageParent, text); };
    saveJob.setNoteHandler(note);
    openJob.setNoteHandler(note);
    dialogs.setErrorHandler(
        [messageParent](const OkError &error) { showOkError(messageParent, error); });
}

} // namespace vuk
