/*
 * Checks a typed name, then makes one folder with it, returning a message at the first step that
 * fails.
 */
#include "files/makefolder.h"

// Local
#include "core/joinpath.h"
#include "core/systemerror.h"

// Qt
#include <QFile>

// System
#include <cerrno>
#include <sys/stat.h>

namespace vuk {

QString makeFolder(const QByteArray &folder, const QString &folderText, const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("作成するフォルダの名前を入力してください。");
    if (name.contains(QLatin1Char('/')))
        return QStringLiteral("フォルダ名に「/」は使えません。");
    // mkdir reads its path up to the first NUL, so a name would be silently cut short there.
    if (name.contains(QChar(0)))
        return QStringLiteral("フォルダ名に使えない文字が含まれています。");
    // An existing name fails with EEXIST; the umask narrows 0777.
    if (::mkdir(joinNativePath(folder, QFile::encodeName(name)).constData(), 0777) != 0) {
        return QStringLiteral("フォルダ「%1」を作成できません（%2）。")
            .arg(joinPath(folderText, name), systemErrorReason(errno));
    }
    return {};
}

} // namespace vuk
