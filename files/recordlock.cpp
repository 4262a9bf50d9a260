/*
 * Opens a record file, locks it through that descriptor and keeps the descriptor as the sign of
 * holding the lock; closing it gives the lock up.
 */
#include "files/recordlock.h"

#include "core/systemerror.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vuk {

RecordLock::~RecordLock()
{
    release();
}

bool RecordLock::acquire(const QByteArray &nativePath, const QString &pathText, bool forWriting)
{
    // A failed acquire therefore leaves no lock held, not even the earlier one.
    release();
    m_error.clear();
    m_errorNumber = 0;
    m_systemError = 0;
    const int fd =
        ::open(nativePath.constData(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        m_systemError = errno;
        m_error = QStringLiteral("「%1」を開けません。%2。")
                      .arg(pathText, systemErrorReason(m_systemError));
        return false;
    }
    // Zeroed because open file description locks require l_pid to be 0.
    struct flock lock = {};
    lock.l_type = forWriting ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // Zero length reaches to the end of the file, however far it grows.
    lock.l_len = 0;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        // Saved first, as close may overwrite errno.
        const int err = errno;
        ::close(fd);
        if (err == EAGAIN || err == EACCES) {
            m_errorNumber = InUseError;
            m_error = QStringLiteral("「%1」は、ほかの VukImg が使っています。").arg(pathText);
        } else {
            m_systemError = err;
            m_error = QStringLiteral("「%1」をロックできません。%2。")
                          .arg(pathText, systemErrorReason(err));
        }
        return false;
    }
    // Reads and writes block as usual once the file is ours.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    return true;
}

void RecordLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        // Makes a second release, such as the destructor's, do nothing.
        m_fd = -1;
    }
}

} // namespace vuk
