/*
 * Serves bytes from a window, m_at to m_end in m_bytes, which is either the caller's whole data or
 * the last chunk read from the file. The methods use up the window before refill() replaces it;
 * without a file refill() returns false, so the data ends there. m_base moves with the window to
 * keep position() right.
 */
#include "imaging/bytereader.h"

#include "imaging/safefile.h"

#include <algorithm>
#include <cstring>

namespace vuk {

ByteReader::ByteReader(QByteArrayView data)
    : m_bytes(reinterpret_cast<const uchar *>(data.data())), m_end(data.size())
{
}

ByteReader::ByteReader(SafeFile &file, qint64 offset, qsizetype chunkBytes)
    : m_file(&file), m_base(offset), m_fileOffset(offset),
      m_buffer(size_t(std::max<qsizetype>(chunkBytes, 1)))
{
    m_bytes = m_buffer.data();
}

bool ByteReader::refill()
{
    if (!m_file || m_failed)
        return false;
    const qint64 got = m_file->readSome(m_fileOffset, reinterpret_cast<char *>(m_buffer.data()),
                                        qint64(m_buffer.size()));
    if (got <= 0) {
        // Zero bytes means the plain end of the data; a negative count is a failure, and it
        // sticks.
        m_failed = got < 0;
        return false;
    }
    m_base = m_fileOffset;
    m_fileOffset += got;
    m_at = 0;
    m_end = qsizetype(got);
    return true;
}

bool ByteReader::skip(qint64 count)
{
    const qint64 inHand = m_end - m_at;
    if (count <= inHand) {
        m_at += qsizetype(count);
        return true;
    }
    if (!m_file)
        return false;
    // Step over the rest without reading it; the bytes past it must still exist.
    const qint64 target = position() + count;
    // The target is computed first, since position() depends on the fields reset here. Landing
    // exactly on the file's end succeeds without a read.
    m_base = target;
    m_fileOffset = target;
    m_at = m_end = 0;
    if (target > m_file->size())
        return false;
    return target == m_file->size() || refill();
}

bool ByteReader::read(char *out, qint64 count)
{
    while (count > 0) {
        if (m_at == m_end && !refill())
            return false;
        const qsizetype step = qsizetype(std::min<qint64>(count, m_end - m_at));
        std::memcpy(out, m_bytes + m_at, size_t(step));
        m_at += step;
        out += step;
        count -= step;
    }
    return true;
}

bool ByteReader::skipTo(uchar value)
{
    for (;;) {
        if (m_at < m_end) {
            const void *found = std::memchr(m_bytes + m_at, value, size_t(m_end - m_at));
            if (found) {
                m_at = static_cast<const uchar *>(found) - m_bytes;
                return true;
            }
        }
        // Marks the window as used up, so position() stands at its end if nothing follows.
        m_at = m_end;
        if (!refill())
            return false;
    }
}

} // namespace vuk
