#include "imaging/safefile.h"

#include "core/systemerror.h"
#include "imaging/imagereasons.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vuk {

SafeFile::~SafeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SafeFile::open(const QByteArray &path)
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_size = 0;
    m_error.clear();
    if (path.isEmpty() || path.contains('\0')) {
        m_error = QStringLiteral("ファイル名がありません");
        return false;
    }
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait forever.
    int fd;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_error = systemErrorReason(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        m_error = systemErrorReason(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        m_error = S_ISDIR(st.st_mode) ? QStringLiteral("フォルダーです。画像ファイルではありません")
                                      : QStringLiteral("通常のファイルではありません");
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = st.st_size;
    return true;
}

bool SafeFile::openSame(const SafeFile &other)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_error.clear();
    m_fd = ::fcntl(other.m_fd, F_DUPFD_CLOEXEC, 0);
    m_size = m_fd >= 0 ? other.m_size : 0;
    if (m_fd < 0)
        m_error = systemErrorReason(errno);
    return m_fd >= 0;
}

bool SafeFile::readAt(qint64 offset, char *buffer, qint64 length)
{
    while (length > 0) {
        const qint64 got = readSome(offset, buffer, length);
        if (got < 0)
            return false;
        if (got == 0) {
            m_error = truncatedFileReason();
            return false;
        }
        buffer += got;
        offset += got;
        length -= got;
    }
    return true;
}

qint64 SafeFile::readSome(qint64 offset, char *buffer, qint64 maxLength)
{
    for (;;) {
        const ssize_t got = ::pread(m_fd, buffer, size_t(maxLength), off_t(offset));
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            m_error = QStringLiteral("ファイルを読めません（%1）").arg(systemErrorReason(errno));
            return -1;
        }
    }
}

QByteArray SafeFile::readAll(qint64 maxBytes)
{
    if (m_size > maxBytes) {
        m_error = QStringLiteral("ファイルが大きすぎます");
        return {};
    }
    QByteArray data(qsizetype(m_size), Qt::Uninitialized);
    if (!readAt(0, data.data(), m_size))
        return {};
    return data;
}

} // namespace vuk
