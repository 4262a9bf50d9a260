#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QSize>
#include <QString>

// BMP test fixtures, written byte by byte so that tests can build both sound files and
// files broken at known places.
namespace vuk::test {

inline constexpr int FileHeaderBytes = 14;
inline constexpr int InfoHeaderBytes = 40;

struct BmpOptions
{
    int bitCount = 24;    // 1, 4, 8 (the image's own colour table), 24 or 32
    bool topDown = false; // rows stored top first (negative height)
    bool alpha = false;   // 32-bit only: BI_BITFIELDS with an alpha mask
};
// `image` as an uncompressed BMP with a 40-byte info header (BITMAPV4 when `alpha`).
// For 1 to 8 bits `image` must be indexed; its colour table becomes the palette.
QByteArray encodeBmp(const QImage &image, const BmpOptions &options = {});

// The colour space fields of a V5 (124-byte) info header.
struct BmpColourSpace
{
    quint32 type = 0x73524742; // 'sRGB'; 0 calibrated, 'MBED' embedded, 'LINK' linked
    QList<qint32> endpoints;   // nine, in 2.30 fixed point: the CIE XYZ of red, green, blue
    QList<quint32> gammas;     // three, in 16.16 fixed point
    QByteArray profile;        // after the pixels: the embedded profile or the linked name
};
// `image` as an uncompressed BMP of `bitCount` (24, or 8 for an indexed image) with a V5
// header that carries `space`.
QByteArray encodeV5Bmp(const QImage &image, const BmpColourSpace &space, int bitCount = 24);

// The headers alone of a 24-bit BMP claiming `width` x `height`, zero-padded to `totalBytes`.
QByteArray claimingBmp(int width, int height, int totalBytes);

// An 8-bit RLE BMP of `width` x `height` with `palette` and the given compressed stream.
QByteArray rle8Bmp(int width, int height, const QList<QRgb> &palette, const QByteArray &stream);

// A smooth pattern of gradients with a few sharp edges, opaque, Format_RGB32.
QImage pattern(const QSize &size);

// Writes `bytes` to `path`; false on failure.
bool writeFile(const QString &path, const QByteArray &bytes);

// Largest difference of any channel between two images of the same size (255 when
// the sizes differ).
int maxChannelDifference(const QImage &a, const QImage &b);
// Mean absolute difference over all channels of all pixels (255 when the sizes differ).
double meanChannelDifference(const QImage &a, const QImage &b);

} // namespace vuk::test
