#include "cli/commands.h"

// Local
#include "cli/albumargument.h"
#include "core/displayname.h"
#include "core/recordedpath.h"
#include "core/systemerror.h"
#include "imaging/imageload.h"
#include "imaging/thumbnailsheet.h"

// Qt
#include <QStringList>

// Std
#include <cerrno>
#include <cstdio>

namespace vuk::cli {

namespace {

// The problems of the images that the record names: each path present and an image of the
// size recorded for it.
QStringList imageProblems(const AlbumRec &album)
{
    QStringList problems;
    const QSize box(ThumbnailSheet::SlotSize, ThumbnailSheet::SlotSize);
    for (int i = 0; i < album.ImgCount; ++i) {
        const QString &path = album.FilePath[i];
        const QString shown = terminalText(path);
        const std::optional<QByteArray> file = recordedPathBytes(path);
        const ImageLoad image =
            file ? loadImage(*file, box) : ImageLoad{{}, {}, systemErrorReason(ENOENT)};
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
    if (args.size() != 1) {
        std::fputs("使い方: vukalbum check FILE.tp\n", stderr);
        return 2;
    }
    const AlbumRead read = readAlbumArgument(args.first(), true, "check");
    QStringList problems;
    if (!read.ok())
        problems.append(read.error);
    if (read.recordRead)
        problems += imageProblems(read.album);
    for (const QString &line : std::as_const(problems))
        std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
    return problems.isEmpty() ? 0 : 1;
}

} // namespace vuk::cli
