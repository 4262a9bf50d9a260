#pragma once

// Local
#include "core/uniquefd.h"

// Qt
#include <QByteArray>

// System
#include <fcntl.h>

namespace vuk::test {

// Another holder of a file, as another program that reads or writes it holds it: an open
// file description lock on the whole file, a read lock or a write lock, kept until the
// holder goes. Opens of its own, so that it excludes the program's opens in this process too.
class LockHolder
{
public:
    // Opens the file at `path`, never creating it, and locks it; false when either fails.
    bool take(const QByteArray &path, bool forWriting)
    {
        m_fd.reset(::open(path.constData(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC));
        struct flock lock = {};
        lock.l_type = forWriting ? F_WRLCK : F_RDLCK;
        lock.l_whence = SEEK_SET;
        if (m_fd && ::fcntl(m_fd.get(), F_OFD_SETLK, &lock) == 0)
            return true;
        m_fd.reset();
        return false;
    }
    void release() { m_fd.reset(); }

private:
    UniqueFd m_fd;
};

} // namespace vuk::test
