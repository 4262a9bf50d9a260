/*
 * Backs the fuzz targets with one memfd file, refilled for each input, and with the check that
 * aborts on a broken property.
 */
#include "fuzz/memoryfile.h"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace vuk::fuzz {

MemoryFile::MemoryFile() : m_fd(memfd_create("vukfuzz", MFD_CLOEXEC))
{
    if (m_fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    m_path = "/proc/self/fd/" + QByteArray::number(m_fd);
}

MemoryFile::~MemoryFile()
{
    ::close(m_fd);
}

QByteArray MemoryFile::hold(const uint8_t *bytes, size_t size)
{
    // Emptying the file first drops an earlier input's tail: 10 bytes written over 100 would leave
    // 90 old ones.
    if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, bytes, size, 0) != ssize_t(size)) {
        std::perror("memfd write");
        std::abort();
    }
    return m_path;
}

void require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

} // namespace vuk::fuzz
