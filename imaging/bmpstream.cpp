/*
 * Feeds a BMP's stored rows to a BoxReducer, so that the full-size picture is never held.
 * streamBmp picks the reduction factor, then sends the rows through streamRle or streamRows as the
 * header's compression decides. On both paths rows reach the reducer numbered from the top, and
 * trouble comes back as a non-empty string, which streamBmp returns with a null image. Only
 * streamRows applies the colour transform.
 */
#include "imaging/bmpstream.h"

#include "imaging/bmprle.h"
#include "imaging/bmprowdecoder.h"
#include "imaging/boxreducer.h"
#include "imaging/bytereader.h"
#include "imaging/imagefit.h"
#include "imaging/imagereasons.h"
#include "imaging/safefile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vuk {

namespace {

// Rows are read in chunks of about this many bytes.
constexpr qint64 ChunkBytes = 4 << 20;

} // namespace

namespace {

QString streamRows(SafeFile &file, const BmpHeader &header, BoxReducer &reducer,
                   const ColourTransform &colour)
{
    const qint64 stride = header.rowStride();
    // At least one row, even when its stride exceeds ChunkBytes, and no more than the image has: a
    // stride of 12000 allows 4194304 / 12000 = 349 rows.
    const int rowsPerChunk = int(std::clamp<qint64>(ChunkBytes / stride, 1, header.height));
    std::vector<char> chunk(size_t(stride * rowsPerChunk));
    std::vector<QRgb> line(size_t(header.width));
    const BmpRowDecoder decoder(header);

    for (int stored = 0; stored < header.height; stored += rowsPerChunk) {
        const int rows = std::min(rowsPerChunk, header.height - stored);
        const qint64 offset = header.pixelOffset + stride * stored;
        // The header check allows the very last row to lack its padding.
        const qint64 length = std::min(stride * rows, file.size() - offset);
        // The buffer is reused, so padding that the file lacks would otherwise hold bytes of the
        // previous chunk.
        std::memset(chunk.data() + length, 0, size_t(stride * rows - length));
        if (!file.readAt(offset, chunk.data(), length))
            return file.error();
        for (int i = 0; i < rows; ++i) {
            const auto *row = reinterpret_cast<const uchar *>(chunk.data() + stride * i);
            if (!decoder.decode(row, line.data()))
                return bmpPaletteIndexReason();
            colour.applyRow(reinterpret_cast<uchar *>(line.data()), header.width);
            // In a bottom-up file of 100 rows, stored row 0 is y = 99.
            const int y = header.topDown ? stored + i : header.height - 1 - (stored + i);
            reducer.addRow(y, line.data());
        }
    }
    return {};
}

QString streamRle(SafeFile &file, const BmpHeader &header, BoxReducer &reducer)
{
    const qint64 data = file.size() - header.pixelOffset;
    ByteReader input(file, header.pixelOffset, qsizetype(std::clamp<qint64>(data, 1, ChunkBytes)));
    const QString broken = readBmpRle(header, input, [&reducer](int y, const QRgb *pixels) {
        if (pixels)
            reducer.addRow(y, pixels);
        else
            reducer.addUniformRow(y, qRgb(255, 255, 255));
    });
    // readBmpRle gets -1 both at the end of the data and on a read error, and reports either as
    // truncation; failed() tells them apart.
    return !broken.isEmpty() && input.failed() ? file.error() : broken;
}

} // namespace

ImageLoad streamBmp(SafeFile &file, const BmpHeader &header, const QSize &box,
                    const ColourTransform &colour)
{
    if (box.isEmpty())
        return {QImage(), QSize(),
                QStringLiteral("画像が大きすぎて読めません (%1 × %2)")
                    .arg(header.width)
                    .arg(header.height)};
    // Keep at least twice the fitted size for the final resampling.
    const QSize fitted = fitSize(header.size(), box);
    // Division rounds down, which keeps the result from falling below twice the fitted size: 5000
    // × 4000 fitted to 1000 × 800 gives factor 2, hence 2500 × 2000. Smaller pictures get factor
    // 1.
    const int factor = std::max(
        1, std::min(header.width / (2 * fitted.width()), header.height / (2 * fitted.height())));
    BoxReducer reducer(header.width, header.height, factor);
    const QString broken = header.isRle() ? streamRle(file, header, reducer)
                                          : streamRows(file, header, reducer, colour);
    if (!broken.isEmpty())
        return {QImage(), QSize(), broken};
    QImage reduced = reducer.finish();
    if (reduced.isNull())
        return {QImage(), QSize(), noMemoryReason()};
    return {reduced, header.size(), QString()};
}

} // namespace vuk
