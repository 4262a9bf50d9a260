#include "imaging/bmprle.h"

namespace vuk {

namespace {

// Writes the pixels of one run or literal, checking each index against the palette.
class RowWriter
{
public:
    RowWriter(const BmpHeader &header, QImage &image) : m_header(header), m_image(image) {}

    // `index(i)` gives the palette index of the run's i-th pixel.
    template <typename Index> bool put(qint64 x, qint64 y, int count, Index index)
    {
        auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(int(m_header.height - 1 - y)));
        const qsizetype colours = m_header.palette.size();
        for (int i = 0; i < count; ++i) {
            const int at = index(i);
            if (at >= colours)
                return false;
            line[x + i] = m_header.palette.at(at);
        }
        return true;
    }

private:
    const BmpHeader &m_header;
    QImage &m_image;
};

} // namespace

QString decodeBmpRle(const BmpHeader &header, const QByteArray &file, QImage &image)
{
    image = QImage(header.size(), QImage::Format_RGB32);
    if (image.isNull())
        return QStringLiteral("メモリーが足りません");
    image.fill(Qt::white);
    RowWriter writer(header, image);
    const auto *p = reinterpret_cast<const uchar *>(file.constData());
    qint64 at = header.pixelOffset;
    const qint64 end = file.size();
    const bool rle4 = header.compression == BmpHeader::Rle4;
    const QString overrun = QStringLiteral("RLE 圧縮のデータが画像の外にはみ出しています");
    const QString badIndex = QStringLiteral("BMP にパレットにない色番号があります");
    const QString truncated = QStringLiteral("ファイルが途中で切れています");
    qint64 x = 0, y = 0;
    while (at + 2 <= end) {
        const int count = p[at], value = p[at + 1];
        at += 2;
        if (count > 0) { // a run of one index (RLE4: two alternating)
            if (y >= header.height || x + count > header.width)
                return overrun;
            const bool ok =
                rle4 ? writer.put(x, y, count,
                                  [value](int i) { return i % 2 ? value & 15 : value >> 4; })
                     : writer.put(x, y, count, [value](int) { return value; });
            if (!ok)
                return badIndex;
            x += count;
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return {};
        case 2: // skip right and up
            if (at + 2 > end)
                return truncated;
            x += p[at];
            y += p[at + 1];
            at += 2;
            if (x > header.width || y > header.height)
                return overrun;
            break;
        default: { // literal indices, padded to a 16-bit boundary
            const qint64 bytes = rle4 ? (value + 1) / 2 : value;
            if (y >= header.height || x + value > header.width)
                return overrun;
            if (at + bytes > end)
                return truncated;
            const uchar *literal = p + at;
            const bool ok =
                rle4 ? writer.put(x, y, value,
                                  [literal](int i) {
                                      return i % 2 ? literal[i / 2] & 15 : literal[i / 2] >> 4;
                                  })
                     : writer.put(x, y, value, [literal](int i) { return int(literal[i]); });
            if (!ok)
                return badIndex;
            x += value;
            at += (bytes + 1) & ~qint64(1);
            break;
        }
        }
    }
    return truncated;
}

} // namespace vuk
