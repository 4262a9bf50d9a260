#pragma once

// System
#include <sys/types.h>

namespace vuk {

// The file operations that change what a folder holds, as the album writer and the recovery
// of an interrupted save call them: each behaves as the system call of its name (-1 with
// errno set on failure); this class calls the system. Tests pass a subclass that fails or
// ends the process at any call.
// Reads (read, fstat, readdir) go to the system directly.
class FileOps
{
public:
    virtual ~FileOps() = default;

    virtual int openAt(int dir, const char *name, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void *data, size_t size);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fsync(int fd);
    // The descriptor is released whatever the result, as close(2) does on Linux.
    virtual int close(int fd);
    virtual int renameAt(int dir, const char *from, const char *to);
    virtual int linkAt(int dir, const char *from, const char *to);
    virtual int unlinkAt(int dir, const char *name);
};

} // namespace vuk
