/*
 * Makes files and folders through POSIX calls on raw byte paths and records each success, so that
 * the destructor can undo them.
 */
#include "tests/support/rawnames.h"

// System
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vuk::test {

RawNames::~RawNames()
{
    // Backwards, so a folder's recorded contents go before the folder, which must be empty.
    for (auto made = m_made.crbegin(); made != m_made.crend(); ++made)
        std::remove(made->constData());
}

bool RawNames::file(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Noted before writing, so a file whose write fails is removed too.
    m_made.append(path);
    const bool written = ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
    return ::close(fd) == 0 && written;
}

bool RawNames::folder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0755) != 0)
        return false;
    m_made.append(path);
    return true;
}

bool RawNames::move(const QByteArray &from, const QByteArray &to)
{
    if (std::rename(from.constData(), to.constData()) != 0)
        return false;
    m_made.append(to);
    return true;
}

} // namespace vuk::test
