#include "imaging/bmpdecoder.h"

#include "imaging/bmprle.h"
#include "imaging/bmprowdecoder.h"
#include "imaging/bytereader.h"
#include "imaging/imagereasons.h"

#include <cstring>

namespace vuk {

namespace {

ImageLoad failure(const QString &reason)
{
    return {QImage(), QSize(), reason};
}

// Our own row decoder, the one the streaming reader uses: Qt's BMP reader scales 16-bit
// channels short of 255, and leaves the pixels an RLE stream skips uninitialised.
ImageLoad decodeRows(const QByteArray &file, const BmpHeader &header, const ColourTransform &colour)
{
    QImage image(header.size(), QImage::Format_RGB32);
    if (image.isNull())
        return failure(noMemoryReason());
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
            return failure(bmpPaletteIndexReason());
        colour.applyRow(image.scanLine(y), image.width());
    }
    return {image, image.size(), QString()};
}

ImageLoad decodeRle(const QByteArray &file, const BmpHeader &header)
{
    QImage image(header.size(), QImage::Format_RGB32);
    if (image.isNull())
        return failure(noMemoryReason());
    // Rows the stream skips whole stay white.
    image.fill(Qt::white);
    // The header check puts the pixel data inside the file.
    ByteReader input(QByteArrayView(file).sliced(header.pixelOffset));
    const QString broken = readBmpRle(header, input, [&image](int y, const QRgb *pixels) {
        if (pixels)
            std::memcpy(image.scanLine(y), pixels, size_t(image.width()) * sizeof(QRgb));
    });
    if (!broken.isEmpty())
        return failure(broken);
    return {image, image.size(), QString()};
}

} // namespace

ImageLoad decodeBmp(const QByteArray &file, const BmpHeader &header, const ColourTransform &colour)
{
    return header.isRle() ? decodeRle(file, header) : decodeRows(file, header, colour);
}

} // namespace vuk
