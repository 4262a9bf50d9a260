#pragma once

#include <QByteArrayView>

#include <vector>

namespace vuk {

class SafeFile;

// A span of a file: [begin, end).
struct ByteRange
{
    qint64 begin = 0;
    qint64 end = 0;
};

// Reads data once from start to end, from memory or from a file a chunk at a time, for
// parsers that walk a whole file without holding it (the JPEG marker scan, RLE rows).
// One instance per thread.
class ByteReader
{
public:
    // The data must outlive the reader.
    explicit ByteReader(QByteArrayView data);
    // Reads `file` from `offset` on, `chunkBytes` at a time; the file must outlive the reader.
    ByteReader(SafeFile &file, qint64 offset, qsizetype chunkBytes);
    ByteReader(const ByteReader &) = delete;
    ByteReader &operator=(const ByteReader &) = delete;

    // Where the next byte lies, counted from the start of the data or file.
    qint64 position() const { return m_base + m_at; }

    // The next byte, or -1 at the end of the data or when the file cannot be read.
    int next()
    {
        if (m_at == m_end && !refill())
            return -1;
        return m_bytes[m_at++];
    }
    // Passes over `count` bytes, reading none of those beyond the chunk in hand; false
    // when the data ends first.
    bool skip(qint64 count);
    // Copies the next `count` bytes into `out`; false when the data ends first.
    bool read(char *out, qint64 count);
    // Passes over the bytes up to the next one equal to `value`, leaving that one to
    // next(); false when the data ends first.
    bool skipTo(uchar value);
    // The file could not be read (SafeFile::error() says why); the data ended otherwise.
    bool failed() const { return m_failed; }

private:
    bool refill();

    SafeFile *m_file = nullptr;
    const uchar *m_bytes = nullptr;
    qsizetype m_at = 0;
    qsizetype m_end = 0;
    qint64 m_base = 0;       // position of m_bytes[0]
    qint64 m_fileOffset = 0; // where the next chunk starts
    std::vector<uchar> m_buffer;
    bool m_failed = false;
};

} // namespace vuk
