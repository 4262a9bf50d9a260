/*
 * Pulls the orientation and the embedded thumbnail out of TIFF data by walking its first two
 * directories. parseExif() has TiffReader settle the byte order first, since the numbers read
 * later depend on it, and then passes readIfd() a lambda that picks the wanted tags. Offsets count
 * from the TIFF header, not from the start of the payload.
 */
#include "imaging/exif.h"

#include <QtEndian>

namespace vuk {

namespace {

constexpr quint16 TagOrientation = 0x0112;
constexpr quint16 TagThumbnailOffset = 0x0201;
constexpr quint16 TagThumbnailLength = 0x0202;
constexpr quint16 TypeShort = 3, TypeLong = 4;
constexpr qsizetype EntrySize = 12;

struct Entry
{
    quint16 tag;
    quint16 type;
    quint32 count;
    qsizetype valueAt; // offset of the 4-byte value field within the TIFF data
};

// Bounds-checked reads from the TIFF data in its own byte order.
class TiffReader
{
public:
    explicit TiffReader(QByteArrayView tiff) : m_tiff(tiff) {}

    bool readByteOrder()
    {
        // Eight bytes cover the byte order mark, the number 42 and the offset of IFD0, so
        // parseExif() can read u32(4) without another check.
        if (m_tiff.size() < 8)
            return false;
        if (m_tiff.startsWith("II"))
            m_little = true;
        else if (m_tiff.startsWith("MM"))
            m_little = false;
        else
            return false;
        return u16(2) == 42;
    }
    qsizetype size() const { return m_tiff.size(); }
    bool fits(qsizetype at, qsizetype length) const
    {
        // Subtracting from the size, instead of adding at + length, keeps a huge length from
        // overflowing.
        return at >= 0 && length >= 0 && at <= size() && length <= size() - at;
    }
    // Checks no bounds, and neither does u32(): the caller must have covered the bytes with fits()
    // or the size test in readByteOrder().
    quint16 u16(qsizetype at) const
    {
        const auto *p = reinterpret_cast<const uchar *>(m_tiff.data() + at);
        return m_little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }
    quint32 u32(qsizetype at) const
    {
        const auto *p = reinterpret_cast<const uchar *>(m_tiff.data() + at);
        return m_little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }
    // A SHORT or LONG value held in the entry itself, or -1.
    qint64 number(const Entry &e) const
    {
        if (e.count < 1)
            return -1;
        // A SHORT fills the first two bytes of the value field in either byte order, so it is read
        // at valueAt itself.
        if (e.type == TypeShort)
            return u16(e.valueAt);
        if (e.type == TypeLong)
            return u32(e.valueAt);
        return -1;
    }
    QByteArrayView slice(qsizetype at, qsizetype length) const
    {
        return fits(at, length) ? m_tiff.sliced(at, length) : QByteArrayView();
    }

    // Calls `visit` for each entry of the IFD at `offset`; returns the next IFD's offset,
    // 0 when there is none or the IFD does not lie wholly inside the data.
    template <typename Visit> quint32 readIfd(quint32 offset, Visit visit) const
    {
        if (!fits(offset, 2))
            return 0;
        const qsizetype count = u16(offset);
        const qsizetype first = qsizetype(offset) + 2;
        // Checks the whole table once, so the reads in the loop need no check. With 2 entries at
        // offset 8, first is 10, the entries lie at 10 and 22, and the next link at 34.
        if (!fits(first, count * EntrySize))
            return 0;
        for (qsizetype i = 0; i < count; ++i) {
            const qsizetype at = first + i * EntrySize;
            visit(Entry{u16(at), u16(at + 2), u32(at + 4), at + 8});
        }
        const qsizetype next = first + count * EntrySize;
        return fits(next, 4) ? u32(next) : 0;
    }

private:
    QByteArrayView m_tiff;
    bool m_little = true;
};

} // namespace

Exif parseExif(QByteArrayView app1)
{
    Exif exif;
    constexpr qsizetype IdLength = 6; // "Exif\0\0"
    if (app1.size() < IdLength)
        return exif;
    TiffReader tiff(app1.sliced(IdLength));
    if (!tiff.readByteOrder())
        return exif;

    const quint32 ifd0 = tiff.u32(4);
    const quint32 ifd1 = tiff.readIfd(ifd0, [&](const Entry &e) {
        if (e.tag != TagOrientation)
            return;
        const qint64 value = tiff.number(e);
        // Values out of range, and the -1 that number() gives for an unsuitable type, are passed
        // over.
        if (value >= 1 && value <= 8)
            exif.orientation = int(value);
    });
    // An IFD0 that links to itself would have its own tags taken for those of the thumbnail.
    if (ifd1 == 0 || ifd1 == ifd0)
        return exif;

    qint64 offset = -1, length = -1;
    tiff.readIfd(ifd1, [&](const Entry &e) {
        if (e.tag == TagThumbnailOffset)
            offset = tiff.number(e);
        else if (e.tag == TagThumbnailLength)
            length = tiff.number(e);
    });
    if (offset > 0 && length > 0)
        exif.thumbnail = tiff.slice(offset, length);
    return exif;
}

} // namespace vuk
