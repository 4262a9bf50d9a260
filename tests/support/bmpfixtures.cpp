/*
 * Builds BMP files in memory from little-endian fields at fixed offsets, and paints and compares
 * the pictures that tests pass through them. A file grows front to back: headers() lays out zeroed
 * headers and palette space, putPalette() fills in colours, then rows, a raw stream or padding
 * follow. The file size at offset 2 is written last, once the length is known. Both image encoders
 * share encode() and differ in the info header they ask for.
 */
#include "tests/support/bmpfixtures.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace vuk::test {

namespace {

// Overwrites in place without growing the buffer, so the bytes from `at` on must exist already.
void put16(QByteArray &b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}

void put32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

constexpr int V4HeaderBytes = 108;

// File header and info header (40 bytes, or BITMAPV4's 108 for masks with alpha) followed
// by `colours` palette entries, zeroed; the caller fills them and appends the pixels.
QByteArray headers(int width, int height, int bitCount, quint32 compression, int colours,
                   int infoBytes = InfoHeaderBytes)
{
    QByteArray b(FileHeaderBytes + infoBytes + 4 * colours, '\0');
    b[0] = 'B';
    b[1] = 'M';
    // Pixels start where the buffer ends now, so they must follow the palette directly: 14 + 40 +
    // 4 * 256 = 1078 with a full palette.
    put32(b, 10, quint32(b.size()));
    put32(b, 14, quint32(infoBytes));
    put32(b, 18, quint32(width));
    // A negative height, which marks top-down rows, keeps its two's complement bits: -48 is stored
    // as 0xffffffd0.
    put32(b, 22, quint32(height));
    put16(b, 26, 1);
    put16(b, 28, quint16(bitCount));
    put32(b, 30, compression);
    put32(b, 46, quint32(colours));
    return b;
}

// The palette follows the info header of `infoBytes`.
void putPalette(QByteArray &b, const QList<QRgb> &palette, int infoBytes)
{
    for (int i = 0; i < palette.size(); ++i) {
        const QRgb c = palette.at(i);
        const int at = FileHeaderBytes + infoBytes + 4 * i;
        b[at] = char(qBlue(c));
        b[at + 1] = char(qGreen(c));
        b[at + 2] = char(qRed(c));
    }
}

constexpr int V5HeaderBytes = 124;

// encodeBmp() with an info header of `infoBytes` when not 0.
QByteArray encode(const QImage &image, const BmpOptions &options, int infoBytes)
{
    const int w = image.width(), h = image.height(), bits = options.bitCount;
    const bool paletted = bits <= 8;
    const QList<QRgb> palette = paletted ? image.colorTable() : QList<QRgb>();
    const bool masks = bits == 32 && options.alpha;
    if (infoBytes == 0)
        infoBytes = masks ? V4HeaderBytes : InfoHeaderBytes;
    QByteArray b =
        headers(w, options.topDown ? -h : h, bits, masks ? 3 : 0, int(palette.size()), infoBytes);
    if (masks) {
        // The masks lie at offset 54, inside the 108 bytes of the V4 header, so palette and pixels
        // do not move. They match the blue, green, red, alpha bytes stored per pixel below.
        const int at = FileHeaderBytes + InfoHeaderBytes;
        put32(b, at, 0x00ff0000);
        put32(b, at + 4, 0x0000ff00);
        put32(b, at + 8, 0x000000ff);
        put32(b, at + 12, 0xff000000);
    }
    putPalette(b, palette, infoBytes);
    // Rows fill whole 4-byte units: 5 pixels of 24 bits are 120 bits, rounded up to 4 units or 16
    // bytes.
    const int stride = (w * bits + 31) / 32 * 4;
    const QImage source = paletted ? image.convertToFormat(QImage::Format_Indexed8, palette)
                                   : image.convertToFormat(QImage::Format_ARGB32);
    for (int stored = 0; stored < h; ++stored) {
        const int y = options.topDown ? stored : h - 1 - stored;
        QByteArray row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            if (paletted) {
                const int index = source.pixelIndex(x, y);
                const int perByte = 8 / bits;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0. Or-ing pixels together needs the row to start zeroed.
                row[x / perByte] =
                    char(uchar(row[x / perByte]) | index << (8 - bits * (x % perByte + 1)));
            } else {
                const QRgb c = source.pixel(x, y);
                const int at = x * bits / 8;
                row[at] = char(qBlue(c));
                row[at + 1] = char(qGreen(c));
                row[at + 2] = char(qRed(c));
                if (bits == 32)
                    row[at + 3] = char(options.alpha ? qAlpha(c) : 0);
            }
        }
        b.append(row);
    }
    put32(b, 2, quint32(b.size()));
    return b;
}

} // namespace

QByteArray encodeBmp(const QImage &image, const BmpOptions &options)
{
    return encode(image, options, 0);
}

QByteArray encodeV5Bmp(const QImage &image, const BmpColourSpace &space, int bitCount)
{
    QByteArray b = encode(image, {.bitCount = bitCount}, V5HeaderBytes);
    const int info = FileHeaderBytes;
    put32(b, info + 56, space.type);
    // Nine values fill offsets 60 to 95, just before the gammas; a longer list is cut, a shorter
    // one leaves zeros.
    for (int i = 0; i < std::min<int>(9, int(space.endpoints.size())); ++i)
        put32(b, info + 60 + 4 * i, quint32(space.endpoints.at(i)));
    for (int i = 0; i < std::min<int>(3, int(space.gammas.size())); ++i)
        put32(b, info + 96 + 4 * i, space.gammas.at(i));
    put32(b, info + 108, 4); // LCS_GM_IMAGES: perceptual
    if (!space.profile.isEmpty()) {
        // The offset counts from the info header, 14 less than the place in the file, and must be
        // taken before the append moves the end.
        put32(b, info + 112, quint32(b.size() - info));
        put32(b, info + 116, quint32(space.profile.size()));
        b.append(space.profile);
    }
    // encode() stored a size that does not count the profile.
    put32(b, 2, quint32(b.size()));
    return b;
}

QByteArray claimingBmp(int width, int height, int totalBytes)
{
    QByteArray b = headers(width, height, 24, 0, 0);
    // The headers stay whole even if `totalBytes` is smaller: 10 still gives 54 bytes. The size
    // field tells the real length, whatever the dimensions claim.
    b.resize(std::max<int>(totalBytes, int(b.size())), '\0');
    put32(b, 2, quint32(b.size()));
    return b;
}

// The stream goes in unchecked, so it may cover few of the pixels. rleBmp() makes RLE4 of the
// result by rewriting offsets 28 and 30.
QByteArray rle8Bmp(int width, int height, const QList<QRgb> &palette, const QByteArray &stream)
{
    QByteArray b = headers(width, height, 8, 1, int(palette.size()));
    putPalette(b, palette, InfoHeaderBytes);
    b.append(stream);
    put32(b, 2, quint32(b.size()));
    return b;
}

QImage pattern(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int r = 255 * x / std::max(w - 1, 1);
            const int g = 255 * y / std::max(h - 1, 1);
            // A dark square in the upper left quarter gives sharp edges to follow.
            const bool square = x > w / 8 && x < w / 3 && y > h / 8 && y < h / 3;
            // Blue runs against the mean of red and green, from 255 at the top left to 0 at the
            // bottom right.
            line[x] = square ? qRgb(20, 20, 20) : qRgb(r, g, 255 - (r + g) / 2);
        }
    }
    return image;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int maxChannelDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            worst = std::max({worst, std::abs(qRed(p[col]) - qRed(q[col])),
                              std::abs(qGreen(p[col]) - qGreen(q[col])),
                              std::abs(qBlue(p[col]) - qBlue(q[col]))});
        }
    }
    return worst;
}

double meanChannelDifference(const QImage &a, const QImage &b)
{
    // Two null images have equal sizes and would divide 0 by 0 below.
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // 64 bits, as 24 megapixels at up to 765 each come to 18 billion.
    qint64 total = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            total += std::abs(qRed(p[col]) - qRed(q[col])) +
                     std::abs(qGreen(p[col]) - qGreen(q[col])) +
                     std::abs(qBlue(p[col]) - qBlue(q[col]));
        }
    }
    // Three channels a pixel: off by 30 in red alone everywhere gives 10.
    return double(total) / (3.0 * x.width() * x.height());
}

} // namespace vuk::test
