/*
 * Hands each operation to the system once and passes on its result and errno, so callers must
 * check them and continue a short write themselves. Only openAt repeats a call that a signal
 * interrupted.
 */
#include "files/fileops.h"

// System
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vuk {

int FileOps::openAt(int dir, const char *name, int flags, mode_t mode)
{
    int fd;
    do {
        fd = ::openat(dir, name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t FileOps::write(int fd, const void *data, size_t size)
{
    return ::write(fd, data, size);
}

int FileOps::fchmod(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}

int FileOps::fsync(int fd)
{
    return ::fsync(fd);
}

int FileOps::close(int fd)
{
    return ::close(fd);
}

int FileOps::renameAt(int dir, const char *from, const char *to)
{
    return ::renameat(dir, from, dir, to);
}

// With flags 0 a symbolic link is linked itself, not the file it points to.
int FileOps::linkAt(int dir, const char *from, const char *to)
{
    return ::linkat(dir, from, dir, to, 0);
}

int FileOps::unlinkAt(int dir, const char *name)
{
    return ::unlinkat(dir, name, 0);
}

} // namespace vuk
