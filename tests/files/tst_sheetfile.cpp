/*
 * Checks the thumbnail sheet's BMP encoder and decoder against each other, against Qt's BMP
 * support and against bytes laid out here by hand. The pattern image is the common reference: it
 * is encoded by one side, decoded by another and compared pixel by pixel. write32() builds the
 * 32-bit variants from a Layout, and the rejection table damages well-formed files to see that the
 * decoder fails without handing out an image. The last test runs only when VUK_BMPSUITE names a
 * folder of further bitmaps.
 */
#include "files/sheetfile.h"
#include "imaging/thumbnailsheet.h"
#include "tests/support/bmpfixtures.h"
#include "tests/support/bmpforms.h"

// Qt
#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QTest>

// System
#include <array>
#include <bit>
#include <cstdint>

using namespace vuk;

namespace {

// BMP rows are padded to a multiple of 4 bytes; 400 * 3 = 1200 already is one, so the pixels take
// exactly 1200 * 1600 = 1920000 bytes.
constexpr int PixelBytes = 400 * 3 * 1600;

// Every pixel different from its neighbours, so a swapped row, column or channel shows.
QImage patternSheet()
{
    QImage image(ThumbnailSheet::Width, ThumbnailSheet::Height, QImage::Format_RGB32);
    // Red follows the column, green the row, and blue mixes the two with unequal weights: (1, 0)
    // becomes 1, 0, 7 and (0, 1) becomes 0, 1, 3.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256));
    return image;
}

// BMP fields are little-endian. The cast to uchar comes first because a plain char may be signed:
// 0xa5 would widen to 0xffffffa5 and spoil the higher bytes.
uint32_t get32(const QByteArray &b, int at)
{
    return uint32_t(uchar(b[at])) | uint32_t(uchar(b[at + 1])) << 8 |
           uint32_t(uchar(b[at + 2])) << 16 | uint32_t(uchar(b[at + 3])) << 24;
}

uint32_t get16(const QByteArray &b, int at)
{
    return uint32_t(uchar(b[at])) | uint32_t(uchar(b[at + 1])) << 8;
}

void put32(QByteArray &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// Overwrites four bytes that must already be there; unlike put32() it does not lengthen the array.
void set32(QByteArray &b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

// How other programs lay out a 32-bit sheet: the header size, whether masks are given and
// in which channel order, and the row order.
struct Layout
{
    uint32_t headerSize;
    uint32_t compression; // 0 BI_RGB, 3 BI_BITFIELDS
    std::array<uint32_t, 3> masks;
    bool topDown;
    // write32() stores it only together with colour masks (compression 3); 0 means none. It lands
    // at byte 52 of the header, hence the 56 bytes.
    uint32_t alphaMask = 0; // in headers of 56 bytes and more
};

QByteArray write32(const QImage &image, const Layout &layout)
{
    // A 40-byte header has no room for masks, so they follow it as 12 bytes and push the pixels to
    // 14 + 40 + 12 = 66. Longer headers hold them inside: with 124 bytes the pixels start at 138.
    const bool masksAfter = layout.compression == 3 && layout.headerSize == 40;
    const uint32_t offset = 14 + layout.headerSize + (masksAfter ? 12 : 0);
    const uint32_t pixels = uint32_t(image.width() * image.height() * 4);
    QByteArray out("BM");
    put32(out, offset + pixels);
    put32(out, 0);
    put32(out, offset);
    put32(out, layout.headerSize);
    put32(out, uint32_t(image.width()));
    // A negative height marks a top-down file: -1600 is stored as 0xfffff9c0.
    put32(out, uint32_t(layout.topDown ? -image.height() : image.height()));
    // Two 16-bit fields in one write: planes (1) in the low half, bits per pixel (32) in the high
    // half, giving the bytes 01 00 20 00.
    put32(out, 1 | 32 << 16);
    put32(out, layout.compression);
    put32(out, pixels);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    // 54 bytes are written by now, so this adds nothing for a 40-byte header and 84 zeros for a
    // 124-byte one. A header size below 40 would make the count negative.
    out.append(QByteArray(14 + layout.headerSize - out.size(), '\0'));
    if (layout.compression == 3) {
        // Both cases come to byte 54; they differ only in whether the 12 bytes exist yet, since
        // set32() cannot append them.
        const int at = masksAfter ? out.size() : 14 + 40;
        if (masksAfter)
            out.append(QByteArray(12, '\0'));
        for (int i = 0; i < 3; ++i)
            set32(out, at + 4 * i, layout.masks[i]);
        if (layout.alphaMask)
            set32(out, 14 + 52, layout.alphaMask);
    }
    for (int row = 0; row < image.height(); ++row) {
        const int y = layout.topDown ? row : image.height() - 1 - row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const uint32_t channels[3] = {uint32_t(qRed(c)), uint32_t(qGreen(c)),
                                          uint32_t(qBlue(c))};
            // The unused byte is left non-zero: readers must not take it for colour.
            uint32_t pixel = 0;
            // The mask's lowest set bit gives the shift: 24 for 0xff000000, so a red of 0x12
            // becomes 0x12000000. Each mask must be 8 adjacent bits and not empty, as a zero mask
            // would ask for a shift by 32, which is undefined.
            for (int i = 0; i < 3; ++i)
                pixel |= channels[i] << std::countr_zero(layout.masks[i]);
            pixel |= ~(layout.masks[0] | layout.masks[1] | layout.masks[2]) & 0xa5a5a5a5;
            put32(out, pixel);
        }
    }
    return out;
}

// Masks are listed red, green, blue. Since the pixel is stored little-endian, the bytes in the
// file run blue, green, red, unused.
constexpr std::array<uint32_t, 3> Bgrx = {0x00ff0000, 0x0000ff00, 0x000000ff};

} // namespace

// Lets a Layout travel through the test table; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Layout)

class TestSheetFile : public QObject
{
    Q_OBJECT

private slots:
    void headerOfWrittenSheet();
    void roundTrip();
    void readByQt();
    void readsOtherWriters_data();
    void readsOtherWriters();
    void readsQtWriter();
    void readsEveryForm_data();
    void readsEveryForm();
    void rejects_data();
    void rejects();
    void bmpSuiteFailsCleanly();
};

void TestSheetFile::headerOfWrittenSheet()
{
    QImage sheet = patternSheet();
    // These two corners are the ends of the pixel data: bottom left comes right after the 54
    // header bytes, top right is the last 3 bytes of the file. Their channels all differ, so a
    // wrong byte order shows.
    sheet.setPixel(0, 1599, qRgb(0x11, 0x22, 0x33));
    sheet.setPixel(399, 0, qRgb(0x44, 0x55, 0x66));
    const QByteArray bmp = encodeSheetBmp(sheet);

    QCOMPARE(bmp.size(), 54 + PixelBytes);
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(get32(bmp, 2), uint32_t(54 + PixelBytes)); // bfSize
    QCOMPARE(get32(bmp, 6), 0u);                        // reserved
    QCOMPARE(get32(bmp, 10), 54u);                      // bfOffBits
    QCOMPARE(get32(bmp, 14), 40u);                      // biSize
    QCOMPARE(get32(bmp, 18), 400u);
    QCOMPARE(get32(bmp, 22), 1600u); // positive: bottom-up
    QCOMPARE(get16(bmp, 26), 1u);    // planes
    QCOMPARE(get16(bmp, 28), 24u);
    QCOMPARE(get32(bmp, 30), 0u); // BI_RGB
    QCOMPARE(get32(bmp, 34), uint32_t(PixelBytes));
    QCOMPARE(get32(bmp, 46), 0u); // no palette
    // The first row in the file is the sheet's bottom row, each pixel blue, green, red.
    QCOMPARE(bmp.mid(54, 3), QByteArray("\x33\x22\x11"));
    QCOMPARE(bmp.right(3), QByteArray("\x66\x55\x44"));
}

void TestSheetFile::roundTrip()
{
    ThumbnailSheet sheet;
    QImage thumb(80, 53, QImage::Format_RGB32);
    thumb.fill(qRgb(10, 200, 30));
    sheet.putThumbnail(99, thumb);
    for (const QImage &image : {patternSheet(), sheet.image(), ThumbnailSheet().image()}) {
        const SheetDecode decoded = decodeSheetBmp(encodeSheetBmp(image));
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QCOMPARE(decoded.image.format(), QImage::Format_RGB32);
        QCOMPARE(decoded.image, image);
    }
}

// A mistake shared by our encoder and decoder would pass roundTrip(); this test and
// readsQtWriter() each replace one side with Qt to expose it.
void TestSheetFile::readByQt()
{
    const QImage sheet = patternSheet();
    const QImage read = QImage::fromData(encodeSheetBmp(sheet), "BMP");
    QCOMPARE(read.size(), sheet.size());
    QCOMPARE(read.convertToFormat(QImage::Format_RGB32), sheet);
}

void TestSheetFile::readsOtherWriters_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::newRow("32-bit plain, bottom-up") << Layout{40, 0, Bgrx, false};
    QTest::newRow("32-bit plain, top-down") << Layout{40, 0, Bgrx, true};
    QTest::newRow("masks after a 40-byte header") << Layout{40, 3, Bgrx, false};
    QTest::newRow("V4 header, RGBX masks")
        << Layout{108, 3, {0x000000ff, 0x0000ff00, 0x00ff0000}, false};
    QTest::newRow("V5 header, masks in the high bytes, top-down")
        << Layout{124, 3, {0xff000000, 0x00ff0000, 0x0000ff00}, true};
    // The unused byte, 0xa5 in every pixel, would lighten every colour if it were applied.
    QTest::newRow("V5 header with an alpha mask, not applied")
        << Layout{124, 3, Bgrx, false, 0xff000000};
}

void TestSheetFile::readsOtherWriters()
{
    QFETCH(Layout, layout);
    const QImage sheet = patternSheet();
    const QByteArray bmp = write32(sheet, layout);
    // The fixture itself must be a BMP that another reader takes.
    QCOMPARE(QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32), sheet);

    const SheetDecode decoded = decodeSheetBmp(bmp);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error));
    QCOMPARE(decoded.image, sheet);
}

void TestSheetFile::readsQtWriter()
{
    const QImage sheet = patternSheet();
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(sheet.save(&buffer, "BMP"));

    const SheetDecode decoded = decodeSheetBmp(bmp);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error));
    QCOMPARE(decoded.image, sheet);
}

void TestSheetFile::readsEveryForm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("shown");
    for (const test::BmpForm &form : test::bmpForms(patternSheet()))
        QTest::newRow(qPrintable(form.name)) << form.bytes << form.shown;
}

// A copy of the program on a screen of another depth saved its sheet in that depth: each
// form that the imaging layer reads is a sheet.
void TestSheetFile::readsEveryForm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, shown);
    // The fixture itself must be a BMP that another reader takes; Qt's scales 16-bit
    // channels to 248 at most.
    QVERIFY(test::maxChannelDifference(QImage::fromData(bytes, "BMP"), shown) <= 7);

    const SheetDecode decoded = decodeSheetBmp(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error));
    QCOMPARE(decoded.image.format(), QImage::Format_RGB32);
    // Here the match must be exact, while Qt's reading above may differ by 255 - 248 = 7 in a
    // channel.
    QCOMPARE(decoded.image, shown);
}

void TestSheetFile::rejects_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray good = encodeSheetBmp(patternSheet());
    // Copies the good file and changes one 32-bit field, so the rest stays valid. The offsets used
    // below are 10 (start of the pixels), 14 (header size), 18 (width) and 30 (compression).
    auto patched = [&](int at, uint32_t value) {
        QByteArray b = good;
        set32(b, at, value);
        return b;
    };
    QImage small(100, 100, QImage::Format_RGB32);
    small.fill(Qt::black);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a bitmap") << QByteArray("GIF89a").append(100, '\0');
    QTest::newRow("header only") << good.left(54);
    QTest::newRow("last byte missing") << good.chopped(1);
    QTest::newRow("wrong size") << encodeSheetBmp(small);
    // A row of 401 pixels takes 1203 bytes, padded to 1204, so the file is also 4 * 1600 = 6400
    // bytes shorter than its header now implies.
    QTest::newRow("width alone wrong") << patched(18, 401);
    QTest::newRow("run-length compression of 24 bits") << patched(30, 1);
    // A 12-byte header has 16-bit dimensions: the bytes that held the width 400 would then read as
    // width 400 and height 0.
    QTest::newRow("an OS/2 header size before Windows fields") << patched(14, 12);
    QTest::newRow("8 bits naming a colour past the palette") << [] {
        QByteArray b =
            test::encodeBmp(patternSheet().convertToFormat(QImage::Format_Indexed8,
                                                           {qRgb(0, 0, 0), qRgb(255, 0, 0)}),
                            {8});
        // Rows of 400 one-byte pixels need no padding, so the last byte is a real pixel, and 200
        // lies far beyond the two colours given.
        b[b.size() - 1] = char(200);
        return b;
    }();
    // RLE8 data closes with the two bytes 00 01, the end-of-bitmap mark; just these are cut off.
    QTest::newRow("RLE8 without its end")
        << test::bmpFormBytes(patternSheet(), QStringLiteral("RLE8")).chopped(2);
    // Pixels from byte 1000 would end at 1921000, which is 946 bytes past the file's 1920054.
    QTest::newRow("pixels past the end") << patched(10, 1000);
    QTest::newRow("masks on 24 bits") << patched(30, 3);
    // The masks should fill bytes 54 to 65; cut to 60 bytes, the file holds only half of them.
    QTest::newRow("masks after the file") << write32(patternSheet(), {40, 3, Bgrx, false}).left(60);
    QTest::newRow("empty mask") << [] {
        QByteArray b = write32(patternSheet(), {124, 3, Bgrx, false});
        // Byte 58 is the green mask, the second of the three. It is cleared after writing because
        // write32() cannot shift by an empty mask.
        set32(b, 14 + 44, 0);
        return b;
    }();
}

void TestSheetFile::rejects()
{
    QFETCH(QByteArray, bytes);
    const SheetDecode decoded = decodeSheetBmp(bytes);
    QVERIFY(!decoded.ok());
    // A failed decode must not leave a partly filled image that a caller could show.
    QVERIFY(decoded.image.isNull());
}

// None of the suite's files is a 400 x 1600 sheet: each must fail with a message, and the
// broken ones must not crash the reader on the way.
void TestSheetFile::bmpSuiteFailsCleanly()
{
    const QString suite = qEnvironmentVariable("VUK_BMPSUITE");
    if (suite.isEmpty() || !QFileInfo(suite).isDir())
        QSKIP("the BMP Suite is not at hand (VUK_BMPSUITE)");
    int files = 0;
    QDirIterator it(suite, {QStringLiteral("*.bmp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const SheetDecode decoded = decodeSheetBmp(file.readAll());
        QVERIFY2(!decoded.ok() && !decoded.error.isEmpty(), qPrintable(file.fileName()));
        ++files;
    }
    // A folder without bitmaps would otherwise pass with nothing tested.
    QVERIFY(files > 0);
}

QTEST_GUILESS_MAIN(TestSheetFile)
#include "tst_sheetfile.moc"
