/*
 * Opens a file by descriptor, checks its type on that descriptor and reads it with pread at
 * explicit offsets. Each failure goes through fail, which records the problem, errno and reason
 * together. readSome is the one place that reads: readAt and readPrefix loop over it, and readAll
 * uses readAt. Only the opens clear a recorded error, so it outlasts later reads that succeed.
 */
#include "imaging/safefile.h"

#include "core/systemerror.h"
#include "imaging/imagereasons.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vuk {

bool SafeFile::fail(Problem problem, int error, const QString &reason)
{
    m_problem = problem;
    m_systemError = error;
    m_error = reason;
    return false;
}

bool SafeFile::open(const QByteArray &path)
{
    return openAt(AT_FDCWD, path, Links::Follow);
}

// Old state is dropped first, so a failed open leaves no earlier file readable. When a folder or
// device is refused, status() still describes it, but size() stays 0.
bool SafeFile::openAt(int dir, const QByteArray &name, Links links)
{
    m_fd.reset();
    m_status = {};
    m_size = 0;
    m_error.clear();
    m_problem = Problem::None;
    m_systemError = 0;
    // A NUL inside the name would end it early in the system call and open another file.
    if (name.isEmpty() || name.contains('\0'))
        return fail(Problem::Open, ENOENT, QStringLiteral("ファイル名がありません"));
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait forever.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    int fd;
    do {
        fd = ::openat(dir, name.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Copied at once, since later calls may change errno.
        const int error = errno;
        // ELOOP: a link where none is followed; it is no regular file.
        if (error == ELOOP && links == Links::Refuse)
            return fail(Problem::NotRegular, error, QStringLiteral("通常のファイルではありません"));
        return fail(Problem::Open, error, systemErrorReason(error));
    }
    // Held locally until the type is known; m_fd receives regular files only.
    UniqueFd file(fd);
    if (::fstat(file.get(), &m_status) != 0)
        return fail(Problem::Open, errno, systemErrorReason(errno));
    if (S_ISDIR(m_status.st_mode))
        return fail(Problem::Folder, 0,
                    QStringLiteral("フォルダーです。画像ファイルではありません"));
    if (!S_ISREG(m_status.st_mode))
        return fail(Problem::NotRegular, 0, QStringLiteral("通常のファイルではありません"));
    m_fd = std::move(file);
    m_size = m_status.st_size;
    return true;
}

bool SafeFile::openSame(const SafeFile &other)
{
    // The duplicate shares its file offset with the original, which does no harm because pread
    // neither uses nor moves it.
    m_fd.reset(::fcntl(other.m_fd.get(), F_DUPFD_CLOEXEC, 0));
    m_error.clear();
    m_problem = Problem::None;
    m_systemError = 0;
    if (!m_fd) {
        m_status = {};
        m_size = 0;
        return fail(Problem::Open, errno, systemErrorReason(errno));
    }
    m_status = other.m_status;
    m_size = other.m_size;
    return true;
}

bool SafeFile::readAt(qint64 offset, char *buffer, qint64 length)
{
    while (length > 0) {
        const qint64 got = readSome(offset, buffer, length);
        if (got < 0)
            return false;
        // The file ended before `length` bytes came: no system error, hence errno 0.
        if (got == 0)
            return fail(Problem::Read, 0, truncatedFileReason());
        buffer += got;
        offset += got;
        length -= got;
    }
    return true;
}

qint64 SafeFile::readSome(qint64 offset, char *buffer, qint64 maxLength)
{
    // A signal may interrupt the read before any data arrives; it is then simply tried again.
    for (;;) {
        const ssize_t got = ::pread(m_fd.get(), buffer, size_t(maxLength), off_t(offset));
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            const int error = errno;
            fail(Problem::Read, error,
                 QStringLiteral("ファイルを読めません（%1）").arg(systemErrorReason(error)));
            return -1;
        }
    }
}

QByteArray SafeFile::readAll(qint64 maxBytes)
{
    // Checked before the buffer is allocated. An empty file also returns an empty array, so the
    // result alone does not show a failure.
    if (m_size > maxBytes) {
        fail(Problem::TooLarge, 0, QStringLiteral("ファイルが大きすぎます"));
        return {};
    }
    QByteArray data(qsizetype(m_size), Qt::Uninitialized);
    if (!readAt(0, data.data(), m_size))
        return {};
    return data;
}

QByteArray SafeFile::readPrefix(qint64 maxBytes)
{
    QByteArray data(qsizetype(std::min(m_size, maxBytes)), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < data.size()) {
        const qint64 got = readSome(done, data.data() + done, data.size() - done);
        if (got < 0)
            return {};
        // The file shrank after opening: if 100 bytes were expected and 40 are left, those 40 are
        // returned. A read error instead discards what was read.
        if (got == 0)
            break;
        done += qsizetype(got);
    }
    data.truncate(done);
    return data;
}

} // namespace vuk
