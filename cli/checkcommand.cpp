#include "cli/commands.h"

// Local
#include "cli/albumargument.h"
#include "cli/usage.h"
#include "core/displayname.h"
#include "core/joinpath.h"
#include "core/realpath.h"
#include "core/recordedpath.h"
#include "core/systemerror.h"
#include "imaging/imageload.h"
#include "import/decodepipeline.h"
#include "import/recordimage.h"

// Qt
#include <QStringList>

// Std
#include <cerrno>
#include <cstdio>

namespace vuk::cli {

namespace {

const char *const checkUsage =
    "使い方: vukalbum check FILE.tp\n"
    "\n"
    "アルバムの記録 FILE.tp とサムネイルの FILE.bmp と記録された画像が揃っているかを調べ、\n"
    "問題ごとに 1 行を標準出力に表示します。問題がなければ 0 で終わります。\n";

// The record file `path` as the window has it for an album it opened: its folder's real
// path and its name. Empty when the folder has no real path.
QByteArray realRecordFile(const QByteArray &path)
{
    const NativePathParts parts = splitNativePath(path);
    const RealPath folder = realPath(parts.folder);
    return folder.ok() ? joinNativePath(folder.path, parts.name) : QByteArray();
}

// The problems of the images that the record `recordFile` names: each present, where the
// viewer finds it (the path itself, else beside the record), and an image of the size
// recorded for it. The files found are decoded on worker threads, as an import decodes.
QStringList imageProblems(const AlbumRec &album, const QByteArray &recordFile)
{
    QList<std::optional<QByteArray>> files;
    QList<QByteArray> found;
    for (int i = 0; i < album.ImgCount; ++i) {
        files.append(findRecordedFile(album.FilePath[i], recordFile));
        if (files.last())
            found.append(*files.last());
    }
    DecodePipeline pipeline(found, ThumbnailBox);

    QStringList problems;
    for (int i = 0; i < album.ImgCount; ++i) {
        const QString shown = terminalText(album.FilePath[i]);
        const ImageLoad image =
            files[i] ? pipeline.next() : ImageLoad{{}, {}, systemErrorReason(ENOENT)};
        const QSize recorded(album.ImgSize[i][0], album.ImgSize[i][1]);
        if (!image.ok())
            problems.append(QStringLiteral("%1 番目の画像「%2」を読めません。%3。")
                                .arg(i + 1)
                                .arg(shown, terminalText(image.error)));
        else if (image.pixelSize != recorded)
            problems.append(QStringLiteral("%1 番目の画像「%2」の大きさ %3 × %4 が、記録の "
                                           "%5 × %6 と違います。")
                                .arg(i + 1)
                                .arg(shown)
                                .arg(image.pixelSize.width())
                                .arg(image.pixelSize.height())
                                .arg(recorded.width())
                                .arg(recorded.height()));
    }
    return problems;
}

} // namespace

int runCheck(const QList<QByteArray> &args)
{
    const FileArgument file = fileArgument(args);
    if (file.help)
        return printUsage(checkUsage);
    if (!file.problem.isEmpty())
        return usageError("check", file.problem, checkUsage);
    const AlbumRead read = readAlbumArgument(file.path, true, "check");
    QStringList problems;
    if (!read.ok())
        problems.append(read.error);
    if (read.recordRead)
        problems += imageProblems(read.album, realRecordFile(file.path));
    for (const QString &line : std::as_const(problems))
        std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
    return problems.isEmpty() ? 0 : 1;
}

} // namespace vuk::cli
