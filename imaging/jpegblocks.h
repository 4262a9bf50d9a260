#pragma once

#include <QtGlobal>

#include <cstddef>

namespace vuk {

// The whole-image coefficient arrays of one JPEG decode at a time (72 MB for 24 megapixels
// at 4:2:0, progressive), kept between decodes. A fresh mapping costs the kernel a fault
// and a zeroed page for every 4 KB of it, and returning it costs every thread of the
// process a flush of its address translations; a decode that finds memory here of
// exactly the size it needs reuses it and only zeroes the rows it reaches, once.
//
// Memory comes from the kernel zeroed: it is zeroed again only after a decode has
// written it. Used by one decode at a time, on any thread; a decode that needs another
// size replaces what is kept here.
class JpegBlocks
{
public:
    JpegBlocks() = default;
    ~JpegBlocks();
    JpegBlocks(const JpegBlocks &) = delete;
    JpegBlocks &operator=(const JpegBlocks &) = delete;

    // The bytes kept, as the decode that mapped them asked for them; 0 when nothing is.
    qint64 bytes() const { return qint64(m_bytes); }
    // How many decodes found the memory here and used it again.
    int reuses() const { return m_reuses; }
    // Unmaps what is kept.
    void release();

    // For the memory guard of a decode: `bytes` of memory, kept or newly mapped (false
    // when the system has none), with `zeroed` saying whether they still hold zeros. The
    // memory stays dirty from then on.
    bool provide(std::size_t bytes, unsigned char *&memory, bool &zeroed);

private:
    unsigned char *m_memory = nullptr;
    std::size_t m_bytes = 0;
    std::size_t m_mapped = 0;
    bool m_zeroed = false;
    int m_reuses = 0;
};

} // namespace vuk
