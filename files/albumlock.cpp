#include "files/albumlock.h"

// Local
#include "core/systemerror.h"
#include "files/albumfolder.h"
#include "files/albumtemp.h"
#include "files/fileops.h"
#include "files/leftovers.h"
#include "files/samefile.h"

// System
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace vuk {

QByteArray albumLockName(const QByteArray &albumName)
{
    QByteArray name = albumTempPrefix(albumName);
    name.chop(1); // the dash before the random part
    return name + ".lock";
}

QString albumInUseMessage(const QString &recordText)
{
    return QStringLiteral("「%1」は、ほかの VukImg が書き込んでいます。しばらくしてからもう一度"
                          "試してください。")
        .arg(recordText);
}

void sleepForLock(int ms)
{
    const timespec pause{ms / 1000, long(ms % 1000) * 1000000L};
    ::nanosleep(&pause, nullptr);
}

AlbumLock::Result AlbumLock::acquire(const QByteArray &albumName, const Trust &trust,
                                     const LockWait &wait, int waitMs)
{
    release();
    m_name = albumLockName(albumName);
    m_systemError = 0;
    const int dir = m_folder.fd();
    for (int waited = 0;;) {
        UniqueFd fd(m_ops.openAt(dir, m_name.constData(),
                                 O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        if (!fd) {
            m_systemError = errno;
            struct stat info;
            if (m_systemError == ELOOP ||
                (isPermissionError(m_systemError) && m_folder.holds(m_name, &info) &&
                 !trust.trusts(info.st_uid)))
                return Result::Foreign;
            return isPermissionError(m_systemError) ? Result::ReadOnly : Result::Failed;
        }
        struct stat own;
        if (::fstat(fd.get(), &own) != 0) {
            m_systemError = errno;
            return Result::Failed;
        }
        if (!S_ISREG(own.st_mode) || own.st_nlink != 1 || !trust.trusts(own.st_uid))
            return Result::Foreign;
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(fd.get(), F_OFD_SETLK, &lock) == 0) {
            // The holder before us removes the file as it lets go: a lock on a removed file
            // keeps no one out, so the name must still be this file.
            struct stat named;
            if (::fstatat(dir, m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                sameFile(named, own)) {
                m_fd = std::move(fd);
                return Result::Held;
            }
        } else if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
            // ENOLCK, EINVAL, EOPNOTSUPP; the file is removed on release all the same.
            m_fd = std::move(fd);
            return Result::NoLocks;
        }
        if (waited >= waitMs)
            return Result::InUse;
        fd.reset();
        (wait ? wait : sleepForLock)(PollMs);
        waited += PollMs;
    }
}

void AlbumLock::release()
{
    if (!m_fd)
        return;
    // Removed while still held, so that no one locks it in between.
    m_ops.unlinkAt(m_folder.fd(), m_name.constData());
    m_fd.reset();
}

} // namespace vuk
