/*
 * Joins and splits paths purely as strings, without looking at the disk.
 */
#include "core/joinpath.h"

namespace vuk {

QString joinPath(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

QByteArray joinNativePath(const QByteArray &folder, const QByteArray &nativeName)
{
    return folder + '/' + nativeName;
}

NativePathParts splitNativePath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {".", path};
    // For "/name" the slash is at 0 and left(0) would be empty.
    return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

} // namespace vuk
