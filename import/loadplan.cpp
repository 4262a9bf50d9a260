#include "import/loadplan.h"

// Local
#include "imaging/bmpcolour.h"
#include "imaging/bmpheader.h"
#include "imaging/jpegdecoder.h"
#include "imaging/safefile.h"

namespace vuk {

namespace {

// A streamed BMP holds a chunk of about 4 MB (rows, or RLE codes) and a few rows of its
// width.
qint64 streamedMemory(const BmpHeader &header)
{
    return (qint64(4) << 20) + qint64(header.width) * 16;
}

LoadPlan planBmp(const QByteArray &head, qint64 size)
{
    LoadPlan plan;
    BmpHeader header;
    if (!parseBmpHeader(head, size, header).isEmpty())
        return plan;
    plan.limits.maxDecodedBytes = 0;
    plan.memory = streamedMemory(header) + bmpColourMemory(header);
    return plan;
}

} // namespace

LoadPlan planThumbnailLoad(const QByteArray &path, const QSize &box)
{
    // Opened as loadImage opens it, so that a FIFO cannot block here either.
    SafeFile file;
    if (!file.open(path) || file.size() == 0)
        return {};
    QByteArray head(qsizetype(std::min<qint64>(file.size(), BmpHeaderMaxBytes)), Qt::Uninitialized);
    if (!file.readAt(0, head.data(), head.size()))
        return {};
    if (head.startsWith("BM"))
        return planBmp(head, file.size());
    LoadPlan plan;
    if (head.startsWith("\xff\xd8\xff")) {
        plan.memory = jpegDecodeMemory(file, box, {}, &plan.blockBytes);
        // Refused once its headers are read, before it allocates anything large: it waits
        // for no other decode to make room.
        if (plan.memory > plan.limits.maxMemory)
            plan.memory = plan.blockBytes = 0;
    }
    return plan;
}

} // namespace vuk
