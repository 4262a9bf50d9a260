/*
 * Keeps finished blocks in arrival order and hands them out again on an exact size match. m_bytes
 * follows every change to m_kept, and blocks given up move to the caller's list, to be destroyed
 * there.
 */
#include "import/coefficientpool.h"

// std
#include <algorithm>

namespace vuk {

CoefficientPool::Blocks CoefficientPool::take(qint64 bytes, std::vector<Blocks> &released)
{
    if (bytes <= 0)
        return {};
    const auto same = std::find_if(m_kept.begin(), m_kept.end(),
                                   [&](const Blocks &b) { return b->bytes() == bytes; });
    if (same == m_kept.end()) {
        if (!m_kept.empty())
            releaseOldest(released);
        return std::make_unique<JpegBlocks>();
    }
    Blocks blocks = std::move(*same);
    m_kept.erase(same);
    m_bytes -= blocks->bytes();
    ++m_reuses;
    return blocks;
}

void CoefficientPool::keep(Blocks blocks, qint64 room, std::vector<Blocks> &released)
{
    if (!blocks || blocks->bytes() == 0)
        return;
    if (m_bytes + blocks->bytes() > room) {
        released.push_back(std::move(blocks));
        return;
    }
    m_bytes += blocks->bytes();
    m_kept.push_back(std::move(blocks));
}

void CoefficientPool::trim(qint64 room, std::vector<Blocks> &released)
{
    // Room is negative while a decode above the whole budget runs; the empty check then ends the
    // loop.
    while (!m_kept.empty() && m_bytes > room)
        releaseOldest(released);
}

void CoefficientPool::releaseOldest(std::vector<Blocks> &released)
{
    // The size is read before the move, which leaves the front pointer null.
    m_bytes -= m_kept.front()->bytes();
    released.push_back(std::move(m_kept.front()));
    m_kept.erase(m_kept.begin());
}

} // namespace vuk
