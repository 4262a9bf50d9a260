/*
 * Supplies the Japanese error texts shared by the image readers: fixed strings, and one built from
 * the sizes it is given.
 */
#include "imaging/imagereasons.h"

// Local
#include "imaging/imageload.h"

namespace vuk {

QString truncatedFileReason()
{
    return QStringLiteral("ファイルが途中で切れています");
}

QString unreadableImageReason()
{
    return QStringLiteral("画像を読めません");
}

QString noMemoryReason()
{
    return QStringLiteral("画像を展開するメモリーが足りません");
}

QString bmpPaletteIndexReason()
{
    return QStringLiteral("BMP にパレットにない色番号があります");
}

QString pixelExtentProblem(qint64 width, qint64 height)
{
    // The limit itself passes: a side of 32767 is accepted, 32768 refused.
    if (width <= MaxPixelExtent && height <= MaxPixelExtent)
        return {};
    return QStringLiteral("画像が大きすぎます (%1 × %2、縦横とも %3 ピクセルまで)")
        .arg(width)
        .arg(height)
        .arg(MaxPixelExtent);
}

} // namespace vuk
