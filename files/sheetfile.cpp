/*
 * Converts between a thumbnail sheet image and the bytes of a BMP file. Encoding writes 24-bit
 * rows without compression; decoding parses the header, puts it through sheetHeaderProblem() and
 * then unpacks 24-bit or 32-bit rows into an opaque image. The same check can be applied to a
 * header alone, before any pixels are read.
 */
#include "files/sheetfile.h"

// Local
#include "imaging/bmpheader.h"
#include "imaging/bmprowdecoder.h"
#include "imaging/thumbnailsheet.h"

// System
#include <bit>
#include <cstdint>

namespace vuk {

namespace {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr uint32_t BiRgb = 0;
constexpr int32_t PixelsPerMeter = 3780; // 96 dpi, the screen's

int rowBytes(int width, int bitCount)
{
    // BMP rows fill whole 4-byte units: 5 pixels of 24 bits take 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    return (width * bitCount / 8 + 3) & ~3;
}

void put16(QByteArray &out, uint16_t v)
{
    // BMP numbers are little-endian, so the low byte goes first whatever the host's byte order.
    out.append(char(v & 0xff)).append(char(v >> 8));
}

void put32(QByteArray &out, uint32_t v)
{
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}

// A bit-field mask must be one unbroken run of bits, as every writer makes them.
bool isBitRun(uint32_t mask)
{
    // countr_zero(0) is 32, and shifting a 32-bit value by 32 is undefined.
    if (mask == 0)
        return false;
    // 0x0ff0 shifts down to 0xff, and 0xff & 0x100 is 0; 0x0f0f gives 0x0f0f & 0x0f10 = 0x0f00, so
    // its gap is caught.
    const uint32_t bits = mask >> std::countr_zero(mask);
    return (bits & (bits + 1)) == 0;
}

SheetDecode failure(const QString &error)
{
    return {QImage(), error};
}

} // namespace

QByteArray encodeSheetBmp(const QImage &sheet)
{
    // This format lays each pixel out as blue, green, red, the order a 24-bit BMP stores, so rows
    // copy over unchanged.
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
        // Stops at width * 3 bytes, so QImage's own row padding stays out of the file.
        out.append(reinterpret_cast<const char *>(bgr.constScanLine(y)), bgr.width() * 3);
        out.append(padding);
    }
    return out;
}

QString sheetHeaderProblem(const BmpHeader &header)
{
    if (header.size() != QSize(ThumbnailSheet::Width, ThumbnailSheet::Height))
        return QStringLiteral("縮小画像シートの大きさ（%1 × %2）ではありません（%3 × %4）。")
            .arg(ThumbnailSheet::Width)
            .arg(ThumbnailSheet::Height)
            .arg(header.width)
            .arg(header.height);
    // The header parser allows no compression for these depths but bit-field masks.
    if (header.bitCount != 24 && header.bitCount != 32)
        return QStringLiteral("対応していない色数のBMPファイルです（%1 ビット）。24 ビットか 32 "
                              "ビットのものが必要です。")
            .arg(header.bitCount);
    // 24-bit pixels have a fixed byte order, so the masks matter for 32 bits alone.
    if (header.bitCount == 32 &&
        !(isBitRun(header.redMask) && isBitRun(header.greenMask) && isBitRun(header.blueMask)))
        return QStringLiteral("BMPファイルの色の並びを読み取れません。");
    return {};
}

SheetDecode decodeSheetBmp(const QByteArray &bytes)
{
    BmpHeader header;
    if (const QString error = parseBmpHeader(bytes, bytes.size(), header); !error.isEmpty())
        return failure(error);
    if (const QString problem = sheetHeaderProblem(header); !problem.isEmpty())
        return failure(problem);
    // A sheet is opaque: an alpha channel that a writer gave it is not applied.
    header.alphaMask = 0;

    const BmpRowDecoder rows(header);
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    QImage image(header.size(), QImage::Format_RGB32);
    for (int y = 0; y < header.height; ++y) {
        // In a bottom-up file of height 4, image row 0 comes from file row 3.
        const int fileRow = header.topDown ? y : header.height - 1 - y;
        // Without a palette no row can fail.
        rows.decode(data + header.pixelOffset + qint64(fileRow) * header.rowStride(),
                    reinterpret_cast<QRgb *>(image.scanLine(y)));
    }
    return {image, QString()};
}

} // namespace vuk
