/*
 * Creates files and folders through system calls that take raw bytes as names, and records each
 * path once it exists. The destructor walks that record backwards, so contents go before the
 * folder made to hold them; a path already gone is skipped.
 */
#include "tests/support/rawnames.h"

// Local
#include "core/uniquefd.h"

// System
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vuk::test {

namespace {

// Removes `path`, and when it is a folder everything below it, by the names' bytes.
void removeTree(const QByteArray &path)
{
    // lstat() looks at a link itself, so a link to a folder is unlinked and its target left alone.
    struct stat info;
    if (::lstat(path.constData(), &info) != 0)
        return;
    if (!S_ISDIR(info.st_mode)) {
        ::unlink(path.constData());
        return;
    }
    // The names are gathered first, so the folder is closed before the recursion and does not
    // change while being read.
    QList<QByteArray> names;
    if (const UniqueDir dir(::opendir(path.constData())); dir) {
        while (const dirent *entry = ::readdir(dir.get())) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.append(QByteArray(entry->d_name));
        }
    }
    for (const QByteArray &name : names)
        removeTree(path + '/' + name);
    ::rmdir(path.constData());
}

} // namespace

RawNames::~RawNames()
{
    for (auto made = m_made.crbegin(); made != m_made.crend(); ++made)
        removeTree(*made);
}

bool RawNames::file(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Recorded before writing, so a file left incomplete is removed too.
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
