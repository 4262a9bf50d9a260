#include "import/loadplan.h"

// Local
#include "imaging/bmpheader.h"
#include "imaging/bmpstream.h"

// System
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vuk {

namespace {

// A streamed BMP holds a chunk of rows of about 4 MB and a few rows of its width.
qint64 streamedMemory(const BmpHeader &header)
{
    return (qint64(4) << 20) + qint64(header.width) * 16;
}

LoadPlan planFor(int fd, qint64 size)
{
    LoadPlan plan;
    QByteArray head(qsizetype(std::min<qint64>(size, BmpHeaderMaxBytes)), Qt::Uninitialized);
    if (::pread(fd, head.data(), size_t(head.size()), 0) != head.size())
        return plan;
    // A JPEG is read whole and decoded reduced, which is small beside the file.
    plan.memory = size + size / 8;
    BmpHeader header;
    if (!head.startsWith("BM") || !parseBmpHeader(head, size, header).isEmpty())
        return plan;
    if (canStreamBmp(header)) {
        plan.limits.maxDecodedBytes = 0;
        plan.memory = streamedMemory(header);
    } else {
        plan.memory = size + qint64(header.width) * header.height * 4;
    }
    return plan;
}

} // namespace

LoadPlan planThumbnailLoad(const QByteArray &path)
{
    // Opened as loadImage opens it, so that a FIFO cannot block here either.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info;
    const LoadPlan plan = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0
                              ? planFor(fd, info.st_size)
                              : LoadPlan();
    ::close(fd);
    return plan;
}

} // namespace vuk
