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

bool askInvalidFile(QWidget *parent, const QString &name, const QString &reason)
{
    QMessageBox box(QMessageBox::NoIcon, ErrorTitle,
                    name + QStringLiteral("は、ファイル形式が無効です"),
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setInformativeText(reason);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

void showOkError(QWidget *parent, const OkError &error)
{
    if (error.number() == RecordLock::InUseError)
        showFileInUse(parent);
    else
        askInvalidFile(parent, error.subject(), error.message());
}

void installOkJobs(DialogController &dialogs, ImportJob &importJob, QWidget *messageParent)
{
    importJob.setBadFileHandler([messageParent](const QString &name, const QString &reason) {
        return askInvalidFile(messageParent, name, reason) ? ImportJob::BadFileChoice::Skip
                                                           : ImportJob::BadFileChoice::Stop;
    });
    dialogs.setJob(1, [&importJob](DiaLog &dialog) {
        importJob.run(dialog.Dir1()->path(), dialog.File1()->entries());
    });
    dialogs.setErrorHandler(
        [messageParent](DiaLog &, const OkError &error) { showOkError(messageParent, error); });
}

} // namespace vuk
