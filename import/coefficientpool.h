#pragma once

// Local
#include "imaging/jpegblocks.h"

// std
#include <memory>
#include <vector>

namespace vuk {

// The coefficient memory of finished JPEG decodes, kept for the next decode of the same
// size (JpegBlocks). Not thread-safe: the decoding pipeline calls it under its lock, and
// unmaps what is given up (`released`) outside it.
class CoefficientPool
{
public:
    using Blocks = std::unique_ptr<JpegBlocks>;

    // What a decode whose plan lays out `bytes` of coefficients is given: memory kept of
    // that size, or new empty blocks (and then the oldest memory kept is given up, so that
    // memory of other sizes does not pile up); nothing when it needs none.
    Blocks take(qint64 bytes, std::vector<Blocks> &released);
    // Keeps the memory of a finished decode when it fits `room`; gives it up otherwise.
    void keep(Blocks blocks, qint64 room, std::vector<Blocks> &released);
    // Gives memory up, oldest first, until what is kept fits `room`.
    void trim(qint64 room, std::vector<Blocks> &released);

    qint64 bytes() const { return m_bytes; }
    // Decodes given kept memory.
    int reuses() const { return m_reuses; }

private:
    void releaseOldest(std::vector<Blocks> &released);

    std::vector<Blocks> m_kept; // oldest first
    qint64 m_bytes = 0;
    int m_reuses = 0;
};

} // namespace vuk
