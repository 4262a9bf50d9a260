#include "imaging/bmprle.h"

#include "imaging/bytereader.h"
#include "imaging/imagereasons.h"

#include <algorithm>
#include <vector>

namespace vuk {

namespace {

constexpr QRgb White = 0xFFFFFFFF;

// The row being written, and the rows the stream has passed.
class RleRows
{
public:
    RleRows(const BmpHeader &header, const BmpRowSink &sink)
        : m_header(header), m_sink(sink), m_row(size_t(header.width), White)
    {
    }

    // Writes `count` pixels from `x` on, `index(i)` giving the palette index of the i-th;
    // false when one lies outside the palette. Pixels past the right edge are dropped:
    // some writers let a row's last runs spill over it.
    template <typename Index> bool put(qint64 x, int count, Index index)
    {
        const qsizetype colours = m_header.palette.size();
        count = int(std::clamp<qint64>(m_header.width - x, 0, count));
        for (int i = 0; i < count; ++i) {
            const int at = index(i);
            if (at >= colours)
                return false;
            m_row[size_t(x + i)] = m_header.palette.at(at);
        }
        m_written = m_written || count > 0;
        return true;
    }

    // Hands over the stored rows from the current one up to `row`, which becomes current.
    void moveTo(qint64 row)
    {
        for (; m_stored < row; ++m_stored) {
            if (m_stored >= m_header.height)
                continue;
            m_sink(int(m_header.height - 1 - m_stored), m_written ? m_row.data() : nullptr);
            if (m_written)
                std::fill(m_row.begin(), m_row.end(), White);
            m_written = false;
        }
    }

    qint64 current() const { return m_stored; }

private:
    const BmpHeader &m_header;
    const BmpRowSink &m_sink;
    std::vector<QRgb> m_row;
    qint64 m_stored = 0;    // the current row, counted from the bottom
    bool m_written = false; // the current row holds pixels of the stream
};

} // namespace

QString readBmpRle(const BmpHeader &header, ByteReader &input, const BmpRowSink &sink)
{
    const bool rle4 = header.compression == BmpHeader::Rle4;
    const QString overrun = QStringLiteral("RLE 圧縮のデータが画像の外にはみ出しています");
    const QString badIndex = bmpPaletteIndexReason();
    const QString truncated = truncatedFileReason();
    RleRows rows(header, sink);
    qint64 x = 0;
    uchar literal[255];
    for (;;) {
        const int count = input.next();
        const int value = input.next();
        if (value < 0)
            return truncated;
        const qint64 y = rows.current();
        if (count > 0) { // a run of one index (RLE4: two alternating)
            if (y >= header.height)
                return overrun;
            const bool ok =
                rle4
                    ? rows.put(x, count, [value](int i) { return i % 2 ? value & 15 : value >> 4; })
                    : rows.put(x, count, [value](int) { return value; });
            if (!ok)
                return badIndex;
            x += count;
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            rows.moveTo(y + 1);
            break;
        case 1: // end of bitmap: the rest is skipped
            rows.moveTo(header.height);
            return {};
        case 2: { // skip right and up
            const int dx = input.next();
            const int dy = input.next();
            if (dy < 0)
                return truncated;
            x += dx;
            if (y + dy > header.height)
                return overrun;
            rows.moveTo(y + dy);
            break;
        }
        default: { // literal indices, padded to a 16-bit boundary
            const int bytes = rle4 ? (value + 1) / 2 : value;
            if (y >= header.height)
                return overrun;
            for (int i = 0; i < bytes; ++i) {
                const int b = input.next();
                if (b < 0)
                    return truncated;
                literal[i] = uchar(b);
            }
            if (bytes % 2)
                input.next();
            const bool ok =
                rle4 ? rows.put(x, value,
                                [&literal](int i) {
                                    return i % 2 ? literal[i / 2] & 15 : literal[i / 2] >> 4;
                                })
                     : rows.put(x, value, [&literal](int i) { return int(literal[i]); });
            if (!ok)
                return badIndex;
            x += value;
            break;
        }
        }
    }
}

} // namespace vuk
