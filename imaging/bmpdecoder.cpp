#include "imaging/bmpdecoder.h"

#include "imaging/bmprle.h"
#include "imaging/bmprowdecoder.h"

#include <QBuffer>
#include <QImageReader>

#include <mutex>

namespace vuk {

namespace {

// Qt's own ceiling on one decoded image (128 MB by default in Qt 6.4). loadImage keeps
// in-memory decodes within DefaultMaxDecodedBytes and streams larger BMPs, so Qt's
// limit only needs to sit just above ours.
void setQtAllocationLimit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QImageReader::setAllocationLimit(int(LoadLimits::DefaultMaxDecodedBytes >> 20) + 16);
    });
}

// Qt's RLE reader stores indices as they come, also those past the palette's end.
bool indicesInPalette(const QImage &image)
{
    const int colours = image.colorCount();
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] >= colours)
                return false;
        }
    }
    return true;
}

ImageLoad failure(const QString &reason)
{
    return {QImage(), QSize(), reason};
}

// Uncompressed rows go through our own row decoder, the one the streaming reader uses
// (it scales 16-bit channels to the full 0..255 range, which Qt's reader does not).
ImageLoad decodeRows(const QByteArray &file, const BmpHeader &header)
{
    QImage image(header.size(), QImage::Format_RGB32);
    if (image.isNull())
        return failure(QStringLiteral("メモリーが足りません"));
    const BmpRowDecoder decoder(header);
    const qint64 stride = header.rowStride();
    const auto *data = reinterpret_cast<const uchar *>(file.constData());
    // The header check allows the very last stored row to lack its padding.
    QByteArray lastRow;
    for (int stored = 0; stored < header.height; ++stored) {
        const qint64 offset = header.pixelOffset + stride * stored;
        const uchar *row = data + offset;
        if (offset + stride > file.size()) {
            lastRow = file.mid(offset);
            lastRow.resize(stride, '\0');
            row = reinterpret_cast<const uchar *>(lastRow.constData());
        }
        const int y = header.topDown ? stored : header.height - 1 - stored;
        if (!decoder.decode(row, reinterpret_cast<QRgb *>(image.scanLine(y))))
            return failure(QStringLiteral("BMP にパレットにない色番号があります"));
    }
    return {image, image.size(), QString()};
}

ImageLoad decodeRle(const QByteArray &file, const BmpHeader &header)
{
    const QString broken = checkBmpRle(header, file);
    if (!broken.isEmpty())
        return failure(broken);
    setQtAllocationLimit();
    QByteArray bytes = file; // shared, not copied: QBuffer wants a non-const array
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    QImage image = reader.read();
    if (image.isNull())
        return failure(
            QStringLiteral("BMP の画素データを読めません (%1)").arg(reader.errorString()));
    if (image.size() != header.size() || image.format() != QImage::Format_Indexed8)
        return failure(QStringLiteral("BMP のヘッダーが壊れています"));
    if (!indicesInPalette(image))
        return failure(QStringLiteral("BMP にパレットにない色番号があります"));
    image.setDevicePixelRatio(1.0);
    return {image, image.size(), QString()};
}

} // namespace

ImageLoad decodeBmp(const QByteArray &file, const BmpHeader &header)
{
    return header.isRle() ? decodeRle(file, header) : decodeRows(file, header);
}

} // namespace vuk
