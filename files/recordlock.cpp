/*
 * Takes a read lock on a whole file without waiting, or asks whether a write lock stands in the
 * way, both through open file description locks over the same range.
 */
#include "files/recordlock.h"

#include "core/systemerror.h"

#include <cerrno>
#include <fcntl.h>

namespace vuk {

namespace {

struct flock wholeFile(short type)
{
    // The F_OFD commands require l_pid to be 0, which this zeroing provides.
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // Length 0 reaches to the end of the file, however far it grows.
    lock.l_len = 0;
    return lock;
}

} // namespace

bool RecordLock::lockForReading(int fd, const QString &pathText)
{
    m_error.clear();
    m_errorNumber = 0;
    m_systemError = 0;
    struct flock lock = wholeFile(F_RDLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return true;
    const int err = errno;
    // POSIX allows either value for a conflicting lock.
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

bool heldForWriting(int fd)
{
    struct flock lock = wholeFile(F_WRLCK);
    // The query overwrites lock: F_UNLCK when nothing conflicts, otherwise a conflicting lock, so
    // another holder's read lock comes back as F_RDLCK and gives false.
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_WRLCK;
}

} // namespace vuk
