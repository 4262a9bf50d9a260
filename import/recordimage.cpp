#include "import/recordimage.h"

// Local
#include "core/displayname.h"
#include "core/joinpath.h"
#include "import/importreasons.h"

namespace vuk {

SkippedFile unnamableFile(const QByteArray &nativeName)
{
    return {escapedName(nativeName), nativeName, unnamableFileReason()};
}

QString recordImage(AlbumRec &album, int index, const QString &folder, const QString &name,
                    const ImageLoad &load)
{
    if (!load.ok())
        return load.error.isEmpty() ? QStringLiteral("画像を読めません") : load.error;
    const QSize size = load.pixelSize;
    if (size.width() > MaxPixelExtent || size.height() > MaxPixelExtent || size.width() < 0 ||
        size.height() < 0)
        return QStringLiteral("画像が大きすぎます（%1 × %2 画素。記録できるのは各辺 %3 画素まで）")
            .arg(size.width())
            .arg(size.height())
            .arg(MaxPixelExtent);
    album.FileName[index] = name;
    album.ImgSize[index] = {int16_t(size.width()), int16_t(size.height())};
    album.FilePath[index] = joinPath(folder, name);
    return {};
}

} // namespace vuk
