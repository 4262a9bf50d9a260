// The BMP reader, through the imaging layer's own entry point on a file in memory: the
// headers, the whole decode (rows and RLE) for a thumbnail, the streamed decode that
// reduces rows as they come, and both at full size, which must give the same pixels.

#include "fuzz/memoryfile.h"
#include "imaging/bmpheader.h"
#include "imaging/imageload.h"

#include <cstddef>
#include <cstdint>

using namespace vuk;

namespace {

const QSize Thumbnail(80, 80);
const QSize Whole(MaxPixelExtent, MaxPixelExtent);
// Within what a whole decode may hold (LoadLimits::DefaultMaxDecodedBytes at 4 bytes a
// pixel), and small enough for a sanitized run.
constexpr qint64 MaxComparedPixels = qint64(4) << 20;

LoadLimits streamingOnly()
{
    LoadLimits limits;
    limits.maxDecodedBytes = 0;
    return limits;
}

void requireSound(const ImageLoad &load, const QSize &box)
{
    if (!load.ok())
        return;
    fuzz::require(load.image.format() == QImage::Format_RGB32, "RGB32 result");
    fuzz::require(load.image.width() <= box.width() && load.image.height() <= box.height(),
                  "the result fits the box");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::MemoryFile file;
    const QByteArray path = file.hold(data, size);

    requireSound(loadImage(path, Thumbnail), Thumbnail);
    requireSound(loadImage(path, Thumbnail, streamingOnly()), Thumbnail);

    // Rows read whole and rows streamed are one decoder; at full size the stream reduces
    // nothing. Compared only where the whole decode is allowed at all, and on pictures of
    // a few megapixels: a 1 KB RLE file may claim 100 megapixels, whose full-size copies
    // would take the fuzzer's every second without telling the two decoders apart better.
    BmpHeader header;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!parseBmpHeader(bytes.left(BmpHeaderMaxBytes), qint64(size), header).isEmpty() ||
        qint64(header.width) * header.height > MaxComparedPixels)
        return 0;
    const ImageLoad whole = loadImage(path, QSize());
    const ImageLoad streamed = loadImage(path, Whole, streamingOnly());
    if (!header.isRle())
        fuzz::require(streamed.ok() == whole.ok(), "both decodes fail or succeed together");
    if (streamed.ok()) {
        fuzz::require(whole.ok(), "what streams also decodes whole");
        fuzz::require(streamed.image == whole.image, "streamed and whole decodes agree");
        fuzz::require(streamed.pixelSize == whole.pixelSize, "both give the same size");
    }
    return 0;
}
