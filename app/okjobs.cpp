#include "app/okjobs.h"

#include "files/ui/dialog.h"
#include "files/ui/dialogcontroller.h"
#include "files/ui/dirlist.h"
#include "files/ui/filelist.h"
#include "files/ui/okerror.h"
#include "files/ui/okmessages.h"
#include "files/ui/openjob.h"
#include "files/ui/savejob.h"
#include "import/ui/importjob.h"

namespace vuk {

void installOkJobs(DialogController &dialogs, ImportJob &importJob, SaveJob &saveJob,
                   OpenJob &openJob, QWidget *messageParent)
{
    importJob.setUnnamableHandler(
        [messageParent](const QString &message, const QStringList &names) {
            showUnnamable(messageParent, message, names);
        });
    importJob.setBadFileHandler([messageParent](const QString &name, const QString &reason) {
        return askInvalidFile(messageParent, name, reason) ? ImportJob::BadFileChoice::Skip
                                                           : ImportJob::BadFileChoice::Stop;
    });
    dialogs.setJob(1, [&importJob](DiaLog &dialog) {
        // A copy: the dialog's lists must not change under the running import.
        const QByteArray folder = dialog.Dir1()->nativePath();
        const QList<FolderEntry> entries = dialog.File1()->entries();
        const QList<QByteArray> unnamable = dialog.File1()->unnamable();
        importJob.run(folder, entries, unnamable);
    });
    const auto note = [messageParent](const QString &text) { showAlbumNote(messageParent, text); };
    saveJob.setNoteHandler(note);
    openJob.setNoteHandler(note);
    dialogs.setCheck(2, [&saveJob](DiaLog &dialog) { return saveJob.check(dialog); });
    dialogs.setJob(2, [&saveJob](DiaLog &dialog) { saveJob.run(dialog); });
    dialogs.setCheck(3, [&openJob](DiaLog &dialog) { return openJob.check(dialog); });
    dialogs.setJob(3, [&openJob](DiaLog &dialog) { openJob.run(dialog); });
    dialogs.setErrorHandler(
        [messageParent](const OkError &error) { showOkError(messageParent, error); });
}

} // namespace vuk
