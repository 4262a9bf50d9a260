/*
 * Sorts a path from outside into album, folder or unusable by one stat, then resolves the folder
 * to its real path. Refusals pass through unusable(), which leaves folder and name empty and ends
 * the message with what can be opened.
 */
#include "files/pathtarget.h"

// Local
#include "core/displayname.h"
#include "core/joinpath.h"
#include "core/realpath.h"
#include "core/systemerror.h"

// System
#include <sys/stat.h>

// std
#include <cerrno>

namespace vuk {

namespace {

const QString WhatOpens =
    QStringLiteral("VukImgで開けるのは、アルバムのファイル（.tp）かフォルダです。");

PathTarget unusable(const QString &message)
{
    return {PathTarget::Kind::Unusable, {}, {}, message + WhatOpens};
}

PathTarget notFound(const QByteArray &path, int error)
{
    return unusable(QStringLiteral("「%1」を開けません（%2）。")
                        .arg(terminalName(path), systemErrorReason(error)));
}

bool hasAlbumSuffix(const QByteArray &name)
{
    return name.toLower().endsWith(".tp");
}

} // namespace

PathTarget pathTarget(const QByteArray &path)
{
    struct stat st;
    // No name holds a NUL byte (a dropped "%00"); the system would read the path up to it.
    if (path.contains('\0'))
        return notFound(path, ENOENT);
    if (::stat(path.constData(), &st) != 0)
        return notFound(path, errno);
    // Tested before the suffix, so a folder called "x.tp" is still a folder.
    if (S_ISDIR(st.st_mode)) {
        const RealPath real = realPath(path);
        if (!real.ok())
            return notFound(path, real.error);
        return {PathTarget::Kind::Folder, real.path, {}, {}};
    }
    const NativePathParts parts = splitNativePath(path);
    // stat follows links, so a link to a regular file passes, judged by the link's own name.
    if (!S_ISREG(st.st_mode) || !hasAlbumSuffix(parts.name))
        return unusable(QStringLiteral("「%1」は、アルバムのファイルでもフォルダでもありません。")
                            .arg(terminalName(path)));
    // Only the folder part is resolved: a link a.tp to /data/b.tp keeps the name a.tp and the
    // link's own folder.
    const RealPath folder = realPath(parts.folder);
    if (!folder.ok())
        return notFound(path, folder.error);
    return {PathTarget::Kind::Album, folder.path, parts.name, {}};
}

QString tooManyPathsMessage(qsizetype count)
{
    return QStringLiteral("一度に開けるのは一つだけなので、どれも開きません（%1個渡されました）。")
               .arg(count) +
           WhatOpens;
}

QString noImagesMessage(const QByteArray &folder)
{
    return QStringLiteral("フォルダ「%1」には、取り込める画像（BMPかJPEGのファイル）がありません。")
        .arg(terminalName(folder));
}

} // namespace vuk
