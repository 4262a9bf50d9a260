#include "files/sheetfile.h"

// Local
#include "imaging/thumbnailsheet.h"

// System
#include <bit>
#include <cstdint>

namespace vuk {

namespace {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr uint32_t BiRgb = 0;
constexpr uint32_t BiBitfields = 3;
constexpr uint32_t BiAlphaBitfields = 6;
constexpr int32_t PixelsPerMeter = 3780; // 96 dpi, the screen's

int rowBytes(int width, int bitCount)
{
    return (width * bitCount / 8 + 3) & ~3;
}

void put16(QByteArray &out, uint16_t v)
{
    out.append(char(v & 0xff)).append(char(v >> 8));
}

void put32(QByteArray &out, uint32_t v)
{
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}

uint32_t get16(const uchar *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t get32(const uchar *p)
{
    return get16(p) | get16(p + 2) << 16;
}

// One colour channel given by a bit-field mask, widened to 8 bits.
class Channel
{
public:
    explicit Channel(uint32_t mask)
        : m_mask(mask), m_shift(mask ? std::countr_zero(mask) : 0),
          m_max(mask ? mask >> m_shift : 0)
    {
    }

    // Masks must be one unbroken run of bits, as every writer makes them.
    bool valid() const { return m_mask != 0 && (m_max & (m_max + 1)) == 0; }

    int value(uint32_t pixel) const
    {
        const uint32_t v = (pixel & m_mask) >> m_shift;
        return m_max == 255 ? int(v) : int((uint64_t(v) * 255 + m_max / 2) / m_max);
    }

private:
    uint32_t m_mask;
    int m_shift;
    uint32_t m_max;
};

QString notBmp()
{
    return QStringLiteral("BMP形式のファイルではありません。");
}

QString truncated()
{
    return QStringLiteral("BMPファイルが途中で切れています。");
}

SheetDecode failure(const QString &error)
{
    return {QImage(), error};
}

} // namespace

QByteArray encodeSheetBmp(const QImage &sheet)
{
    const QImage bgr = sheet.convertToFormat(QImage::Format_BGR888);
    const int stride = rowBytes(bgr.width(), 24);
    const uint32_t imageSize = uint32_t(stride) * uint32_t(bgr.height());

    QByteArray out;
    out.reserve(FileHeaderSize + InfoHeaderSize + int(imageSize));
    out.append("BM", 2);
    put32(out, FileHeaderSize + InfoHeaderSize + imageSize);
    put32(out, 0);
    put32(out, FileHeaderSize + InfoHeaderSize);
    put32(out, InfoHeaderSize);
    put32(out, uint32_t(bgr.width()));
    put32(out, uint32_t(bgr.height())); // positive: rows run bottom-up
    put16(out, 1);
    put16(out, 24);
    put32(out, BiRgb);
    put32(out, imageSize);
    put32(out, PixelsPerMeter);
    put32(out, PixelsPerMeter);
    put32(out, 0);
    put32(out, 0);

    const QByteArray padding(stride - bgr.width() * 3, '\0');
    for (int y = bgr.height() - 1; y >= 0; --y) {
        out.append(reinterpret_cast<const char *>(bgr.constScanLine(y)), bgr.width() * 3);
        out.append(padding);
    }
    return out;
}

SheetDecode decodeSheetBmp(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < FileHeaderSize + 16 || data[0] != 'B' || data[1] != 'M')
        return failure(notBmp());

    const uint32_t pixelOffset = get32(data + 10);
    const uint32_t headerSize = get32(data + 14);
    // The OS/2 headers of 12 and 64 bytes come from no program still in use.
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        return failure(
            QStringLiteral("対応していない形式のBMPファイルです（情報ヘッダ %1 バイト）。")
                .arg(headerSize));
    if (size < FileHeaderSize + qsizetype(headerSize))
        return failure(truncated());

    const uchar *info = data + FileHeaderSize;
    const auto width = int32_t(get32(info + 4));
    const auto height = int32_t(get32(info + 8));
    const uint32_t bitCount = get16(info + 14);
    const uint32_t compression = get32(info + 16);

    const bool topDown = height < 0;
    const int64_t rows = topDown ? -int64_t(height) : int64_t(height);
    if (width != ThumbnailSheet::Width || rows != ThumbnailSheet::Height)
        return failure(
            QStringLiteral("縮小画像シートの大きさ（%1 × %2）ではありません（%3 × %4）。")
                .arg(ThumbnailSheet::Width)
                .arg(ThumbnailSheet::Height)
                .arg(width)
                .arg(rows));
    if (get16(info + 12) != 1 || (bitCount != 24 && bitCount != 32))
        return failure(
            QStringLiteral("対応していない色数のBMPファイルです（%1 ビット）。24 ビットか 32 "
                           "ビットのものが必要です。")
                .arg(bitCount));

    // Masks follow a 40-byte header, and lie inside the longer ones.
    uint32_t masks[3] = {0x00ff0000, 0x0000ff00, 0x000000ff};
    if (compression == BiBitfields || compression == BiAlphaBitfields) {
        if (bitCount != 32)
            return failure(
                QStringLiteral("対応していない形式のBMPファイルです（24 ビットのビットマスク）。"));
        if (size < FileHeaderSize + 40 + 12)
            return failure(truncated());
        for (int i = 0; i < 3; ++i)
            masks[i] = get32(info + 40 + 4 * i);
    } else if (compression != BiRgb) {
        return failure(QStringLiteral("圧縮されたBMPファイルには対応していません。"));
    }
    const Channel red(masks[0]);
    const Channel green(masks[1]);
    const Channel blue(masks[2]);
    if (!red.valid() || !green.valid() || !blue.valid())
        return failure(QStringLiteral("BMPファイルの色の並びを読み取れません。"));

    const int stride = rowBytes(width, int(bitCount));
    if (pixelOffset < FileHeaderSize + headerSize ||
        int64_t(pixelOffset) + int64_t(stride) * rows > size)
        return failure(truncated());

    QImage image(width, int(rows), QImage::Format_RGB32);
    const int bytesPerPixel = int(bitCount / 8);
    for (int y = 0; y < int(rows); ++y) {
        const int fileRow = topDown ? y : int(rows) - 1 - y;
        const uchar *src = data + pixelOffset + qsizetype(fileRow) * stride;
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x, src += bytesPerPixel) {
            const uint32_t pixel =
                bytesPerPixel == 3 ? (get16(src) | uint32_t(src[2]) << 16) : get32(src);
            dst[x] = qRgb(red.value(pixel), green.value(pixel), blue.value(pixel));
        }
    }
    return {image, QString()};
}

} // namespace vuk
