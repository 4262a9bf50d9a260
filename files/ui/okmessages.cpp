/*
 * Shows the message boxes of the dialog's OK command and wires them, together with the import,
 * into the dialog controller. installOkJobs registers the import as the job of mode 1 and sets the
 * handlers that the import and the controller call back later. These handlers hold `importJob` by
 * reference and `messageParent` as a plain pointer, so both must live as long as a job can still
 * run.
 */
#include "files/ui/okmessages.h"

#include "files/recordlock.h"
#include "files/ui/dialog.h"
#include "files/ui/dialogcontroller.h"
#include "files/ui/dirlist.h"
#include "files/ui/filelist.h"
#include "files/ui/okerror.h"
#include "import/ui/importjob.h"

#include <QMessageBox>

namespace vuk {

namespace {

const QString ErrorTitle = QStringLiteral("ｴﾗｰ");

} // namespace

void showFileInUse(QWidget *parent)
{
    QMessageBox box(QMessageBox::NoIcon, ErrorTitle, QStringLiteral("ｴﾗｰNo55"), QMessageBox::Ok,
                    parent);
    box.exec();
}

// True for OK alone: Cancel and Escape both give false, which the import's handler turns into
// Stop.
bool askInvalidFile(QWidget *parent, const QString &name, const QString &reason)
{
    QMessageBox box(QMessageBox::NoIcon, ErrorTitle,
                    name + QStringLiteral("は、ファイル形式が無効です"),
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setInformativeText(reason);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

void showUnnamable(QWidget *parent, const QStringList &names)
{
    QMessageBox box(QMessageBox::NoIcon, ErrorTitle,
                    QStringLiteral("次のファイルは名前をどの文字コードでも正しく表せないため、"
                                   "取り込みません。"),
                    QMessageBox::Ok, parent);
    box.setInformativeText(names.join(QLatin1Char('\n')));
    box.exec();
}

// A file in use has a box of its own, which shows neither subject nor reason. For other errors the
// answer of askInvalidFile is dropped: the job has already been abandoned by its throw, so there
// is nothing left to skip or stop.
void showOkError(QWidget *parent, const OkError &error)
{
    if (error.number() == RecordLock::InUseError)
        showFileInUse(parent);
    else
        askInvalidFile(parent, error.subject(), error.message());
}

void installOkJobs(DialogController &dialogs, ImportJob &importJob, QWidget *messageParent)
{
    importJob.setUnnamableHandler(
        [messageParent](const QStringList &names) { showUnnamable(messageParent, names); });
    // Asked in the middle of an import, so the box's answer decides at once whether the run goes
    // on without this file.
    importJob.setBadFileHandler([messageParent](const QString &name, const QString &reason) {
        return askInvalidFile(messageParent, name, reason) ? ImportJob::BadFileChoice::Skip
                                                           : ImportJob::BadFileChoice::Stop;
    });
    dialogs.setJob(1, [&importJob](DiaLog &dialog) {
        // A copy: the dialog's lists must not change under the running import.
        const QString folder = dialog.Dir1()->path();
        const QList<FolderEntry> entries = dialog.File1()->entries();
        const QList<QByteArray> unnamable = dialog.File1()->unnamable();
        importJob.run(folder, entries, unnamable);
    });
    dialogs.setErrorHandler(
        [messageParent](DiaLog &, const OkError &error) { showOkError(messageParent, error); });
}

} // namespace vuk
