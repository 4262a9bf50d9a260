#include "imaging/jpegdecoder.h"

namespace vuk {

ImageLoad decodeJpeg(const QByteArray &, const QSize &)
{
    return {QImage(), QSize(), QStringLiteral("JPEG はまだ読めません")};
}

} // namespace vuk
