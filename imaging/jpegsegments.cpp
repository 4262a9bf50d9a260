/*
 * Finds the Exif payload among the segments ahead of a JPEG's first scan by hopping from one
 * segment length to the next. The result is a view into the caller's data, empty when nothing was
 * found, so that data must outlive it.
 */
#include "imaging/jpegsegments.h"

namespace vuk {

namespace {

constexpr uchar MarkerPrefix = 0xFF;
constexpr uchar Soi = 0xD8, Eoi = 0xD9, Sos = 0xDA, App1 = 0xE1, Tem = 0x01;

bool isStandalone(uchar marker)
{
    return marker == Soi || marker == Tem || (marker >= 0xD0 && marker <= 0xD7);
}

} // namespace

JpegSegments scanJpegSegments(QByteArrayView jpeg)
{
    JpegSegments found;
    const auto byte = [&](qsizetype i) { return uchar(jpeg[i]); };
    if (jpeg.size() < 2 || byte(0) != MarkerPrefix || byte(1) != Soi)
        return found;
    static constexpr char ExifId[] = {'E', 'x', 'i', 'f', 0, 0};
    qsizetype pos = 2;
    while (pos + 2 <= jpeg.size() && byte(pos) == MarkerPrefix) {
        const uchar marker = byte(pos + 1);
        // Advances by one byte only, because the second 0xFF may itself be the prefix of the
        // marker.
        if (marker == MarkerPrefix) { // fill byte before a marker
            ++pos;
            continue;
        }
        if (isStandalone(marker)) {
            pos += 2;
            continue;
        }
        if (marker == Eoi || marker == Sos || pos + 4 > jpeg.size())
            break;
        const qsizetype length = (qsizetype(byte(pos + 2)) << 8) | byte(pos + 3);
        // The length includes its own two bytes but not the marker's. The check above guarantees
        // four bytes from `pos`, so the subtraction cannot go negative, and the payload and the
        // next `pos` stay within the data.
        if (length < 2 || length > jpeg.size() - pos - 2)
            break;
        const QByteArrayView payload = jpeg.sliced(pos + 4, length - 2);
        if (marker == App1 && found.exif.isEmpty() &&
            payload.startsWith(QByteArrayView(ExifId, sizeof ExifId)))
            found.exif = payload;
        pos += 2 + length;
    }
    return found;
}

} // namespace vuk
