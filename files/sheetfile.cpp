#include "files/sheetfile.h"

// Local
#include "imaging/bmpdecoder.h"
#include "imaging/bmpheader.h"
#include "imaging/thumbnailsheet.h"

// System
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

SheetDecode decodeSheetBmp(const QByteArray &bytes)
{
    BmpHeader header;
    // The imaging layer's reasons are phrases; the sheet's messages are sentences.
    if (const QString error = parseBmpHeader(bytes, bytes.size(), header); !error.isEmpty())
        return failure(error + QStringLiteral("。"));
    if (header.size() != QSize(ThumbnailSheet::Width, ThumbnailSheet::Height))
        return failure(
            QStringLiteral("縮小画像シートの大きさ（%1 × %2）ではありません（%3 × %4）。")
                .arg(ThumbnailSheet::Width)
                .arg(ThumbnailSheet::Height)
                .arg(header.width)
                .arg(header.height));
    // A sheet is opaque: an alpha channel that a writer gave it is not applied. Its pixels
    // are the thumbnails as they were shown, already converted: a profile is not applied
    // either.
    header.alphaMask = 0;
    const ImageLoad load = decodeBmp(bytes, header, ColourTransform());
    if (!load.error.isEmpty())
        return failure(load.error + QStringLiteral("。"));
    return {load.image, QString()};
}

} // namespace vuk
