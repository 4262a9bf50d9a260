#include "files/recordlock.h"

#include "core/systemerror.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vuk {

namespace {

struct flock wholeFile(short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

} // namespace

bool RecordLock::acquire(const QByteArray &nativePath, const QString &pathText, bool forWriting)
{
    release();
    UniqueFd fd(
        ::open(nativePath.constData(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        m_systemError = errno;
        m_error = QStringLiteral("「%1」を開けません。%2。")
                      .arg(pathText, systemErrorReason(m_systemError));
        return false;
    }
    if (!lock(fd.get(), pathText, forWriting))
        return false;
    // Reads and writes block as usual once the file is ours.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    m_fd = std::move(fd);
    return true;
}

bool RecordLock::lockForReading(int fd, const QString &pathText)
{
    release();
    return lock(fd, pathText, false);
}

bool RecordLock::lock(int fd, const QString &pathText, bool forWriting)
{
    struct flock lock = wholeFile(forWriting ? F_WRLCK : F_RDLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return true;
    const int err = errno;
    if (err == EAGAIN || err == EACCES) {
        m_errorNumber = InUseError;
        m_error = QStringLiteral("「%1」は、ほかの VukImg が使っています。").arg(pathText);
    } else {
        m_systemError = err;
        m_error =
            QStringLiteral("「%1」をロックできません。%2。").arg(pathText, systemErrorReason(err));
    }
    return false;
}

void RecordLock::release()
{
    m_fd.reset();
    m_error.clear();
    m_errorNumber = 0;
    m_systemError = 0;
}

bool heldForWriting(int fd)
{
    struct flock lock = wholeFile(F_WRLCK);
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_WRLCK;
}

} // namespace vuk
