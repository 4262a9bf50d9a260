#include "imaging/bmprle.h"

namespace vuk {

QString checkBmpRle(const BmpHeader &header, const QByteArray &file)
{
    const auto *p = reinterpret_cast<const uchar *>(file.constData());
    qint64 at = header.pixelOffset;
    const qint64 end = file.size();
    const bool rle4 = header.compression == BmpHeader::Rle4;
    const QString overrun = QStringLiteral("RLE 圧縮のデータが画像の外にはみ出しています");
    qint64 x = 0, y = 0;
    while (at + 2 <= end) {
        const int count = p[at], value = p[at + 1];
        at += 2;
        if (count > 0) {
            if (y >= header.height || x + count > header.width)
                return overrun;
            x += count;
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return {};
        case 2: // skip right and up
            if (at + 2 > end)
                return QStringLiteral("ファイルが途中で切れています");
            x += p[at];
            y += p[at + 1];
            at += 2;
            if (x > header.width || y > header.height)
                return overrun;
            break;
        default: { // literal pixels, padded to a 16-bit boundary
            const qint64 bytes = rle4 ? (value + 1) / 2 : value;
            if (y >= header.height || x + value > header.width)
                return overrun;
            if (at + bytes > end)
                return QStringLiteral("ファイルが途中で切れています");
            x += value;
            at += (bytes + 1) & ~qint64(1);
            break;
        }
        }
    }
    return QStringLiteral("ファイルが途中で切れています");
}

} // namespace vuk
