#include "tests/support/bmpforms.h"

#include "tests/support/bmpfixtures.h"

#include <QtEndian>

#include <array>

namespace vuk::test {

namespace {

// The eight colours of channels 0 and 255, in an order that is no channel's bit order, so
// that a palette read in the wrong order shows.
constexpr std::array<QRgb, 8> Primaries = {
    0xffffffff, 0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xff00ffff, 0xffff00ff, 0xff000000,
};
// The 8-bit palette holds them at its top, behind greys that no pixel uses.
constexpr int PaletteTop = 256 - int(Primaries.size());

int primaryIndex(QRgb c)
{
    const QRgb reduced =
        qRgb(qRed(c) >= 128 ? 255 : 0, qGreen(c) >= 128 ? 255 : 0, qBlue(c) >= 128 ? 255 : 0);
    for (int i = 0; i < int(Primaries.size()); ++i)
        if (Primaries[i] == reduced)
            return i;
    return 0;
}

// `picture` as indexes into `table`, from `index` of each pixel.
template <typename Index>
QImage indexed(const QImage &picture, const QList<QRgb> &table, Index index)
{
    QImage out(picture.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            out.setPixel(x, y, uint(index(picture.pixel(x, y))));
    return out;
}

void set16(QByteArray &b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}

void set32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// Rows bottom-up: for each stored row, the runs of one index that `run` codes, then the
// end of the line, and the end of the bitmap after the last.
template <typename Run> QByteArray rleStream(const QImage &indexes, Run run)
{
    QByteArray stream;
    for (int y = indexes.height() - 1; y >= 0; --y) {
        const uchar *line = indexes.constScanLine(y);
        for (int x = 0; x < indexes.width();) {
            int n = 1;
            while (x + n < indexes.width() && n < 255 && line[x + n] == line[x])
                ++n;
            stream.append(char(n)).append(run(line[x]));
            x += n;
        }
        stream.append('\0').append(y == 0 ? '\1' : '\0');
    }
    return stream;
}

QByteArray rleBmp(const QImage &indexes, int bits)
{
    const QByteArray stream = rleStream(
        indexes, [bits](uchar index) { return char(bits == 4 ? index << 4 | index : index); });
    QByteArray b = rle8Bmp(indexes.width(), indexes.height(), indexes.colorTable(), stream);
    set16(b, 28, quint16(bits));
    set32(b, 30, bits == 4 ? 2 : 1);
    return b;
}

// 16 bits a pixel: 5-5-5 without a compression, or 5-6-5 with its masks after a 40-byte
// header.
QByteArray sixteenBits(const QImage &picture, bool rgb565)
{
    const int w = picture.width(), h = picture.height();
    const int stride = (w * 2 + 3) / 4 * 4;
    const int offset = FileHeaderBytes + InfoHeaderBytes + (rgb565 ? 12 : 0);
    QByteArray b = claimingBmp(w, h, offset + stride * h);
    set32(b, 10, quint32(offset));
    set16(b, 28, 16);
    if (rgb565) {
        set32(b, 30, 3);
        set32(b, 54, 0xf800);
        set32(b, 58, 0x07e0);
        set32(b, 62, 0x001f);
    }
    for (int y = 0; y < h; ++y) {
        const int row = offset + (h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const QRgb c = picture.pixel(x, y);
            const quint16 v =
                rgb565 ? quint16(qRed(c) >> 3 << 11 | qGreen(c) >> 2 << 5 | qBlue(c) >> 3)
                       : quint16(qRed(c) >> 3 << 10 | qGreen(c) >> 3 << 5 | qBlue(c) >> 3);
            set16(b, row + 2 * x, v);
        }
    }
    return b;
}

// OS/2 1.x: a 12-byte header with 16-bit sizes, then a full palette of 3-byte entries.
QByteArray os2Bmp(const QImage &indexes)
{
    constexpr int CoreHeaderBytes = 12;
    const int w = indexes.width(), h = indexes.height();
    const int stride = (w + 3) / 4 * 4;
    const int offset = FileHeaderBytes + CoreHeaderBytes + 3 * 256;
    QByteArray b(offset + stride * h, '\0');
    b[0] = 'B';
    b[1] = 'M';
    set32(b, 2, quint32(b.size()));
    set32(b, 10, quint32(offset));
    set32(b, 14, CoreHeaderBytes);
    set16(b, 18, quint16(w));
    set16(b, 20, quint16(h));
    set16(b, 22, 1);
    set16(b, 24, 8);
    const QList<QRgb> table = indexes.colorTable();
    for (int i = 0; i < int(table.size()); ++i) {
        const int at = FileHeaderBytes + CoreHeaderBytes + 3 * i;
        b[at] = char(qBlue(table[i]));
        b[at + 1] = char(qGreen(table[i]));
        b[at + 2] = char(qRed(table[i]));
    }
    for (int y = 0; y < h; ++y)
        b.replace(offset + (h - 1 - y) * stride, w,
                  QByteArray(reinterpret_cast<const char *>(indexes.constScanLine(y)), w));
    return b;
}

} // namespace

QList<BmpForm> bmpForms(const QImage &picture)
{
    const QList<QRgb> eight(Primaries.begin(), Primaries.end());
    QList<QRgb> full;
    for (int i = 0; i < PaletteTop; ++i)
        full.append(qRgb(i, i, i));
    full += eight;
    const QList<QRgb> two = {qRgb(32, 64, 160), qRgb(250, 220, 40)};

    const QImage in8 = indexed(picture, eight, primaryIndex);
    const QImage in256 =
        indexed(picture, full, [](QRgb c) { return PaletteTop + primaryIndex(c); });
    // Two colours: light where at least two channels are.
    const QImage in2 = indexed(picture, two, [](QRgb c) {
        return (qRed(c) >= 128) + (qGreen(c) >= 128) + (qBlue(c) >= 128) >= 2 ? 1 : 0;
    });
    const QImage primaries = in8.convertToFormat(QImage::Format_RGB32);

    return {
        {QStringLiteral("1 bit"), encodeBmp(in2, {1}), in2.convertToFormat(QImage::Format_RGB32)},
        {QStringLiteral("4 bits"), encodeBmp(in8, {4}), primaries},
        {QStringLiteral("8 bits"), encodeBmp(in256, {8}), primaries},
        {QStringLiteral("8 bits, top-down"), encodeBmp(in256, {8, true}), primaries},
        {QStringLiteral("RLE4"), rleBmp(in8, 4), primaries},
        {QStringLiteral("RLE8"), rleBmp(in256, 8), primaries},
        {QStringLiteral("16 bits, 5-5-5"), sixteenBits(primaries, false), primaries},
        {QStringLiteral("16 bits, 5-6-5 bit fields"), sixteenBits(primaries, true), primaries},
        {QStringLiteral("24 bits"), encodeBmp(primaries, {24}), primaries},
        {QStringLiteral("32 bits"), encodeBmp(primaries, {32}), primaries},
        {QStringLiteral("32 bits, bit fields in a V4 header"),
         encodeBmp(primaries, {32, false, true}), primaries},
        {QStringLiteral("8 bits, OS/2 1.x header"), os2Bmp(in256), primaries},
    };
}

QByteArray bmpFormBytes(const QImage &picture, const QString &name)
{
    for (const BmpForm &form : bmpForms(picture))
        if (form.name == name)
            return form.bytes;
    return {};
}

} // namespace vuk::test
