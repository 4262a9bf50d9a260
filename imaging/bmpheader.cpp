/*
 * Turns the first bytes of a BMP into a checked BmpHeader. The parser settles the info header's
 * size first, since that decides which fields exist, then reads dimensions, colour space,
 * compression, masks and palette in turn, and last checks that the pixel data fits the file. Each
 * step relies on the checks before it, and the first failure ends the parse with a reason for the
 * user.
 */
#include "imaging/bmpheader.h"

#include "imaging/imagereasons.h"

#include <QByteArrayView>
#include <QtEndian>

namespace vuk {

namespace {

constexpr int FileHeaderBytes = 14;

// Holds a view, not the QByteArray: with the sanitizers on, g++ 12 takes the array's
// one-byte empty buffer for its data and warns (-Warray-bounds) on every checked read.
class Bytes
{
public:
    // Borrows the bytes, so the array must outlive this object.
    explicit Bytes(const QByteArray &data) : m_data(data) {}
    // The sum is 64-bit, so offsets and lengths taken from 32-bit fields cannot wrap round.
    bool has(qint64 offset, qint64 length) const { return offset + length <= m_data.size(); }
    // The readers do no range check of their own: a has() that covers the field must come first.
    // The bytes need no alignment.
    uint16_t u16(qint64 offset) const
    {
        return qFromLittleEndian<uint16_t>(m_data.data() + offset);
    }
    uint32_t u32(qint64 offset) const
    {
        return qFromLittleEndian<uint32_t>(m_data.data() + offset);
    }
    int32_t i32(qint64 offset) const { return qFromLittleEndian<int32_t>(m_data.data() + offset); }
    uint8_t u8(qint64 offset) const { return uint8_t(m_data.at(offset)); }

private:
    QByteArrayView m_data;
};

QString brokenHeader()
{
    return QStringLiteral("BMP のヘッダーが壊れています");
}

} // namespace

// Returns an empty string on success; on failure `header` may be partly filled. `data` need only
// reach past the headers, masks and palette, while the extent of the pixels is judged by
// `fileSize`.
QString parseBmpHeader(const QByteArray &data, qint64 fileSize, BmpHeader &header)
{
    header = BmpHeader();
    header.fileSize = fileSize;
    const Bytes bytes(data);
    // The four extra bytes are the info header's size, read at offset 14 below.
    if (!bytes.has(0, FileHeaderBytes + 4) || data.at(0) != 'B' || data.at(1) != 'M')
        return brokenHeader();
    header.pixelOffset = bytes.u32(10);
    const uint32_t infoSize = bytes.u32(14);
    // The sizes in use: OS/2 1.x (12), OS/2 2.x (16 or 64), Windows 3 (40) and its
    // extensions with masks (52, 56), colour space (108) and profile (124).
    const bool core = infoSize == 12;
    if (!(core || infoSize == 16 || infoSize == 40 || infoSize == 52 || infoSize == 56 ||
          infoSize == 64 || infoSize == 108 || infoSize == 124))
        return brokenHeader();
    // From here on, a field that lies within infoSize can be read without another check.
    if (!bytes.has(FileHeaderBytes, infoSize))
        return truncatedFileReason();

    const qint64 info = FileHeaderBytes;
    qint64 width, height;
    uint16_t planes;
    if (core) {
        // This oldest form has unsigned 16-bit dimensions, so its rows can't be marked top-down by
        // a negative height.
        width = bytes.u16(info + 4);
        height = bytes.u16(info + 6);
        planes = bytes.u16(info + 8);
        header.bitCount = bytes.u16(info + 10);
    } else {
        width = bytes.i32(info + 4);
        height = bytes.i32(info + 8);
        planes = bytes.u16(info + 12);
        header.bitCount = bytes.u16(info + 14);
        // OS/2 2.x may stop before the compression field.
        header.compression = infoSize >= 20 ? bytes.u32(info + 16) : uint32_t(BmpHeader::Rgb);
    }
    if (planes != 1)
        return brokenHeader();
    header.topDown = height < 0;
    // Held in 64 bits, even the lowest 32-bit height can be negated.
    height = qAbs(height);
    if (width <= 0 || height == 0)
        return QStringLiteral("BMP の画像の大きさが不正です (%1 × %2)").arg(width).arg(height);
    if (QString tooLarge = pixelExtentProblem(width, height); !tooLarge.isEmpty())
        return tooLarge;
    header.width = int(width);
    header.height = int(height);

    if (infoSize >= 108) {
        header.hasColourSpace = true;
        header.colourSpace = bytes.u32(info + 56);
        // Nine values, X, Y and Z for red, green and blue in turn, fill 36 bytes, which puts the
        // gammas at 96.
        for (int i = 0; i < 9; ++i)
            header.endpoints[size_t(i)] = bytes.i32(info + 60 + 4 * i);
        for (int i = 0; i < 3; ++i)
            header.gammas[size_t(i)] = bytes.u32(info + 96 + 4 * i);
        if (infoSize >= 124) {
            // Counted from the start of the info header.
            header.profileOffset = info + qint64(bytes.u32(info + 112));
            // Taken as stated; bmpColourProfile checks the size and place before it reads.
            header.profileBytes = bytes.u32(info + 116);
        }
    }

    const int bits = header.bitCount;
    switch (header.compression) {
    case BmpHeader::Rgb:
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return QStringLiteral("対応していない BMP の色数です (%1 ビット)").arg(bits);
        break;
    case BmpHeader::Rle8:
    case BmpHeader::Rle4:
        if (bits != (header.compression == BmpHeader::Rle8 ? 8 : 4))
            return brokenHeader();
        // Compressed rows can only be stored bottom-up.
        if (header.topDown)
            return QStringLiteral("上から下へ並んだ RLE 圧縮の BMP は不正です");
        break;
    case BmpHeader::BitFields:
        if (bits != 16 && bits != 32)
            return brokenHeader();
        break;
    default:
        return QStringLiteral("対応していない BMP の圧縮形式です (%1)").arg(header.compression);
    }

    qint64 paletteStart = info + infoSize;
    if (bits == 16 || bits == 32) {
        if (header.compression == BmpHeader::BitFields) {
            // With a 40-byte header the masks come after it, outside the range checked so far, so
            // they need a check of their own. The longer headers hold them inside.
            if (infoSize == 40) {
                if (!bytes.has(paletteStart, 12))
                    return truncatedFileReason();
                header.redMask = bytes.u32(paletteStart);
                header.greenMask = bytes.u32(paletteStart + 4);
                header.blueMask = bytes.u32(paletteStart + 8);
                paletteStart += 12;
            } else if (infoSize >= 52 && infoSize != 64) {
                header.redMask = bytes.u32(info + 40);
                header.greenMask = bytes.u32(info + 44);
                header.blueMask = bytes.u32(info + 48);
                if (infoSize >= 56)
                    header.alphaMask = bytes.u32(info + 52);
            } else {
                return brokenHeader();
            }
            if (!header.redMask || !header.greenMask || !header.blueMask)
                return QStringLiteral("BMP の色のマスクが不正です");
        } else if (bits == 16) {
            // Without masks, 16-bit pixels are five bits a channel, the top bit unused.
            header.redMask = 0x7c00;
            header.greenMask = 0x03e0;
            header.blueMask = 0x001f;
        } else {
            header.redMask = 0xff0000;
            header.greenMask = 0x00ff00;
            header.blueMask = 0x0000ff;
        }
    }

    if (bits <= 8) {
        // The count sits at bytes 32 to 35, so a shorter header has none. Zero means the full
        // palette: 16 colours at 4 bits, where a count of 17 is refused.
        const uint32_t used = !core && infoSize >= 36 ? bytes.u32(info + 32) : 0;
        const uint32_t maximum = 1u << bits;
        if (used > maximum)
            return QStringLiteral("BMP のパレットが壊れています (%1 色)").arg(used);
        const int count = int(used ? used : maximum);
        const int entry = core ? 3 : 4;
        if (paletteStart + qint64(count) * entry > fileSize ||
            !bytes.has(paletteStart, count * entry))
            return truncatedFileReason();
        header.palette.reserve(count);
        for (int i = 0; i < count; ++i) {
            const qint64 at = paletteStart + qint64(i) * entry;
            // Entries are stored blue, green, red; the fourth byte of the longer form is skipped.
            // The palette may be shorter than the bit depth allows, so decoding must still check
            // each index.
            header.palette.append(qRgb(bytes.u8(at + 2), bytes.u8(at + 1), bytes.u8(at)));
        }
    }

    if (header.pixelOffset < FileHeaderBytes + infoSize)
        return brokenHeader();
    // The length of a compressed stream isn't known before decoding, so only its start is checked;
    // decodeRle slices the file there.
    if (header.isRle()) {
        if (header.pixelOffset >= fileSize)
            return truncatedFileReason();
    } else {
        // The last row may lack its padding; every pixel byte must be there.
        const qint64 lastRow = (qint64(header.width) * bits + 7) / 8;
        // A 13 × 7 picture at 24 bits has 39 pixel bytes in a row of 40, so it needs 6 × 40 + 39 =
        // 279 bytes from pixelOffset. decodeRows fills in the missing padding.
        if (header.pixelOffset + header.rowStride() * (header.height - 1) + lastRow > fileSize)
            return truncatedFileReason();
    }
    return {};
}

} // namespace vuk
