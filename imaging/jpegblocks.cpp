#include "imaging/jpegblocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace vuk {

namespace {

// Mapped at a huge page boundary, and its whole huge pages advised as such where the
// kernel has them, so that the first touch of a fresh mapping costs one fault per 2 MB, not
// per 4 KB. The tail keeps small pages: none is resident beyond the bytes asked for.
constexpr std::size_t HugePage = std::size_t(2) << 20;

std::size_t roundUp(std::size_t value, std::size_t step)
{
    return (value + step - 1) / step * step;
}

} // namespace

JpegBlocks::~JpegBlocks()
{
    release();
}

void JpegBlocks::release()
{
    if (m_memory)
        ::munmap(m_memory, m_mapped);
    m_memory = nullptr;
    m_bytes = m_mapped = 0;
    m_zeroed = false;
}

bool JpegBlocks::provide(std::size_t bytes, unsigned char *&memory, bool &zeroed)
{
    if (m_memory && m_bytes == bytes) {
        ++m_reuses;
    } else {
        release();
        const std::size_t length = roundUp(bytes, std::size_t(::sysconf(_SC_PAGESIZE)));
        // Room to move the start to a huge page boundary; the ends are given back.
        void *raw = ::mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            return false;
        auto *start = static_cast<unsigned char *>(raw);
        auto *aligned = reinterpret_cast<unsigned char *>(
            roundUp(reinterpret_cast<std::uintptr_t>(start), HugePage));
        if (aligned > start)
            ::munmap(start, std::size_t(aligned - start));
        const std::size_t tail = std::size_t(start + length + HugePage - (aligned + length));
        if (tail > 0)
            ::munmap(aligned + length, tail);
        // A hint only: without transparent huge pages nothing changes.
        if (const std::size_t huge = length / HugePage * HugePage; huge > 0)
            ::madvise(aligned, huge, MADV_HUGEPAGE);
        m_memory = aligned;
        m_bytes = bytes;
        m_mapped = length;
        m_zeroed = true;
    }
    memory = m_memory;
    zeroed = m_zeroed;
    m_zeroed = false;
    return true;
}

} // namespace vuk
