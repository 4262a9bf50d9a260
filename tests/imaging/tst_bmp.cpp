#include "imaging/imageload.h"
#include "tests/support/bmpfixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace vuk;
using namespace vuk::test;

namespace {

// Stated once: a box larger than every suite image, so the fit leaves them whole.
const QSize Whole(1000, 1000);

// Forces every BMP onto the streaming path.
LoadLimits streamingOnly()
{
    LoadLimits limits;
    limits.maxDecodedBytes = 0;
    return limits;
}

QString suiteDir()
{
    return qEnvironmentVariable("VUK_BMPSUITE");
}

QByteArray local(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

class TestBmp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void suiteGood_data();
    void suiteGood();
    void suiteQuestionable();
    void suiteBad();
    void badInput_data();
    void badInput();
    void ownFixturesRoundTrip_data();
    void ownFixturesRoundTrip();
    void alphaFlattenedOntoWhite();
    void rleRunsLiteralsAndSkips();
    void rleRowsSkippedWhole();
    void rleSpillClippedAtTheEdge_data();
    void rleSpillClippedAtTheEdge();
    void rleStreamedRowByRow();

private:
    void requireSuite();
    QString write(const QString &name, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestBmp::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestBmp::requireSuite()
{
    if (suiteDir().isEmpty() || !QDir(suiteDir() + "/g").exists())
        QSKIP("The BMP Suite is not at VUK_BMPSUITE; its tests are skipped");
}

QString TestBmp::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    if (!writeFile(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestBmp::suiteGood_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("streamed");
    // Each g/ file against the reference picture that shows it; several share one.
    const QList<std::pair<const char *, const char *>> files = {
        {"pal1", "pal1"},           {"pal1bg", "pal1bg"},
        {"pal1wb", "pal1"},         {"pal4", "pal4"},
        {"pal4rle", "pal4"},        {"pal8-0", "pal8"},
        {"pal8", "pal8"},           {"pal8nonsquare", "pal8nonsquare-e"},
        {"pal8os2", "pal8"},        {"pal8rle", "pal8"},
        {"pal8topdown", "pal8"},    {"pal8v4", "pal8"},
        {"pal8v5", "pal8"},         {"pal8w124", "pal8w124"},
        {"pal8w125", "pal8w125"},   {"pal8w126", "pal8w126"},
        {"rgb16-565", "rgb16-565"}, {"rgb16-565pal", "rgb16-565"},
        {"rgb16", "rgb16"},         {"rgb24", "rgb24"},
        {"rgb24pal", "rgb24"},      {"rgb32", "rgb24"},
        {"rgb32bf", "rgb24"},
    };
    // Every one must read the same both ways.
    for (const auto &[file, reference] : files) {
        QTest::addRow("%s", file) << QString(file) << QString(reference) << false;
        QTest::addRow("%s streamed", file) << QString(file) << QString(reference) << true;
    }
}

void TestBmp::suiteGood()
{
    QFETCH(QString, file);
    QFETCH(QString, reference);
    QFETCH(bool, streamed);
    requireSuite();
    const QString path = suiteDir() + "/g/" + file + ".bmp";
    const QImage expected(suiteDir() + "/html/" + reference + ".png");
    QVERIFY(!expected.isNull());

    const ImageLoad load =
        streamed ? loadImage(local(path), Whole, streamingOnly()) : loadImage(local(path), Whole);
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.pixelSize, expected.size());
    QCOMPARE(load.image.format(), QImage::Format_RGB32);
    // The references were made by another decoder; 1 allows for its rounding.
    QCOMPARE_LE(maxChannelDifference(load.image, expected), 1);
}

void TestBmp::suiteQuestionable()
{
    requireSuite();
    const QDir dir(suiteDir() + "/q");
    const QStringList files = dir.entryList({"*.bmp"}, QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString &file : files) {
        const ImageLoad load = loadImage(local(dir.filePath(file)), QSize(80, 80));
        if (load.ok()) {
            QCOMPARE(load.pixelSize, QSize(127, 64));
            QCOMPARE(load.image.size(), QSize(80, 40));
        } else {
            QVERIFY2(!load.error.isEmpty(), qPrintable(file));
            QVERIFY(load.image.isNull());
        }
    }
}

void TestBmp::suiteBad()
{
    requireSuite();
    const QDir dir(suiteDir() + "/b");
    // Their only fault is in a field a reader has no use for (file size, image data size,
    // density): the pixels are whole, so they read as the picture they hold.
    const QStringList harmless = {"badbitssize.bmp", "baddens1.bmp", "baddens2.bmp",
                                  "badfilesize.bmp"};
    const QImage pal1(suiteDir() + "/html/pal1.png");
    const QStringList files = dir.entryList({"*.bmp"}, QDir::Files);
    QVERIFY(files.size() > harmless.size());
    for (const QString &file : files) {
        for (const QSize &box : {QSize(), QSize(80, 80)}) {
            const ImageLoad load = loadImage(local(dir.filePath(file)), box);
            if (harmless.contains(file)) {
                QVERIFY2(load.ok(), qPrintable(file + ": " + load.error));
                if (box.isEmpty())
                    QCOMPARE_LE(maxChannelDifference(load.image, pal1), 1);
            } else {
                QVERIFY2(!load.ok(), qPrintable(file));
                QVERIFY2(!load.error.isEmpty(), qPrintable(file));
            }
        }
    }
}

void TestBmp::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const QImage image = pattern(QSize(40, 30));
    const QByteArray sound = encodeBmp(image);
    QTest::newRow("zero bytes") << QByteArray() << "空のファイルです";
    QTest::newRow("garbage") << QByteArray("GIF89a not an image at all")
                             << "BMP でも JPEG でもありません";
    QTest::newRow("BM and nothing else") << QByteArray("BM") << "BMP のヘッダーが壊れています";
    QTest::newRow("header cut short") << sound.left(30) << "ファイルが途中で切れています";
    QTest::newRow("pixels cut short")
        << sound.left(sound.size() - 200) << "ファイルが途中で切れています";
    QTest::newRow("60000 x 60000 in 1 KB")
        << claimingBmp(60000, 60000, 1024) << "画像が大きすぎます";
    QTest::newRow("32768 wide") << claimingBmp(32768, 1, 1 << 17) << "画像が大きすぎます";
    QTest::newRow("32768 high") << claimingBmp(1, -32768, 1 << 20) << "画像が大きすぎます";
    // Within the extent limit but far beyond the file: refused before any allocation.
    QTest::newRow("30000 x 30000 in 1 KB")
        << claimingBmp(30000, 30000, 1024) << "ファイルが途中で切れています";
    QTest::newRow("zero width") << claimingBmp(0, 10, 1024) << "BMP の画像の大きさが不正です";

    const QList<QRgb> twoColours = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    QTest::newRow("RLE rows past the image")
        << rle8Bmp(4, 1, twoColours, QByteArray("\x04\x01\x00\x00\x04\x01\x00\x01", 8))
        << "RLE 圧縮のデータが画像の外にはみ出しています";
    QTest::newRow("RLE skip out of the image")
        << rle8Bmp(4, 2, twoColours, QByteArray("\x00\x02\x01\x05\x00\x01", 6))
        << "RLE 圧縮のデータが画像の外にはみ出しています";
    QTest::newRow("RLE without its end mark")
        << rle8Bmp(4, 2, twoColours, QByteArray("\x04\x01\x00\x00\x04\x01", 6))
        << "ファイルが途中で切れています";
    QTest::newRow("RLE index past the palette")
        << rle8Bmp(4, 1, twoColours, QByteArray("\x04\x07\x00\x01", 4))
        << "BMP にパレットにない色番号があります";

    // A 4-colour palette in an 8-bit file, and a pixel naming colour 200.
    QImage indexed(4, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    indexed.fill(1);
    QByteArray badIndex = encodeBmp(indexed, {.bitCount = 8});
    badIndex[badIndex.size() - 1] = char(200);
    QTest::newRow("index past the palette") << badIndex << "BMP にパレットにない色番号があります";

    QByteArray planes = sound;
    planes[26] = 2;
    QTest::newRow("two planes") << planes << "BMP のヘッダーが壊れています";
    QByteArray bits = sound;
    bits[28] = 7;
    QTest::newRow("7 bits a pixel") << bits << "対応していない BMP の色数です";
    QByteArray jpegInside = sound;
    jpegInside[30] = 4;
    QTest::newRow("JPEG inside") << jpegInside << "対応していない BMP の圧縮形式です";
}

void TestBmp::badInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QByteArray path = local(write("bad.bmp", bytes));
    for (const bool streamed : {false, true}) {
        for (const QSize &box : {QSize(), QSize(80, 80)}) {
            if (streamed && box.isEmpty())
                continue; // nothing is streamed at full size
            const ImageLoad load =
                streamed ? loadImage(path, box, streamingOnly()) : loadImage(path, box);
            QVERIFY(!load.ok());
            QVERIFY(load.image.isNull());
            QVERIFY2(load.error.startsWith(reason), qPrintable(load.error));
        }
    }
}

void TestBmp::ownFixturesRoundTrip_data()
{
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<bool>("topDown");
    for (int bits : {1, 4, 8, 24, 32}) {
        for (bool topDown : {false, true})
            QTest::addRow("%d-bit %s", bits, topDown ? "top-down" : "bottom-up") << bits << topDown;
    }
}

// Odd widths exercise every row padding; both paths must give the exact pixels.
void TestBmp::ownFixturesRoundTrip()
{
    QFETCH(int, bitCount);
    QFETCH(bool, topDown);
    QImage image = pattern(QSize(37, 23));
    if (bitCount <= 8) {
        QList<QRgb> colours;
        for (int i = 0; i < (1 << bitCount); ++i)
            colours.append(qRgb(i * 255 / ((1 << bitCount) - 1), 255 - i, (i * 37) % 256));
        image = image.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither);
    }
    const QByteArray path = local(write("x.bmp", encodeBmp(image, {bitCount, topDown, false})));
    for (const bool streamed : {false, true}) {
        const ImageLoad load =
            streamed ? loadImage(path, Whole, streamingOnly()) : loadImage(path, QSize());
        QVERIFY2(load.ok(), qPrintable(load.error));
        QCOMPARE(load.pixelSize, QSize(37, 23));
        QCOMPARE(maxChannelDifference(load.image, image), 0);
    }
}

void TestBmp::alphaFlattenedOntoWhite()
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 0));   // transparent red
    image.setPixel(1, 0, qRgba(0, 0, 255, 128)); // half blue
    const QByteArray path =
        local(write("a.bmp", encodeBmp(image, {.bitCount = 32, .alpha = true})));
    const ImageLoad load = loadImage(path, QSize());
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.image.format(), QImage::Format_RGB32);
    QCOMPARE(load.image.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(load.image.pixel(1, 0), qRgb(127, 127, 255));
}

void TestBmp::rleRunsLiteralsAndSkips()
{
    const QRgb black = qRgb(0, 0, 0), red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    // Bottom row: a run of two reds, a skip of one, one black. Top row: the literal
    // black, red, black (padded to an even length), one red; then the end mark.
    const QByteArray stream("\x02\x01\x00\x02\x01\x00\x01\x00\x00\x00"
                            "\x00\x03\x00\x01\x00\x00\x01\x01\x00\x01",
                            20);
    const QByteArray path = local(write("r.bmp", rle8Bmp(4, 2, {black, red}, stream)));
    for (const bool streamed : {false, true}) {
        const ImageLoad load =
            streamed ? loadImage(path, Whole, streamingOnly()) : loadImage(path, QSize());
        QVERIFY2(load.ok(), qPrintable(load.error));
        const QList<QRgb> top = {black, red, black, red}, bottom = {red, red, white, black};
        for (int x = 0; x < 4; ++x) {
            QCOMPARE(load.image.pixel(x, 0), top.at(x));
            QCOMPARE(load.image.pixel(x, 1), bottom.at(x));
        }
    }
}

// Rows that the stream never writes (passed by a skip up, or by the end mark) are white,
// read whole and streamed alike.
void TestBmp::rleRowsSkippedWhole()
{
    const QRgb black = qRgb(0, 0, 0), red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    // Bottom row: two reds, end of line. A skip two rows up leaves rows 1 and 2 (from the
    // bottom) untouched; row 3: one black; the end mark.
    const QByteArray stream("\x02\x01\x00\x00\x00\x02\x00\x02\x01\x00\x00\x01", 12);
    const QByteArray path = local(write("s.bmp", rle8Bmp(3, 4, {black, red}, stream)));
    const QList<QList<QRgb>> rows = {
        {black, white, white}, {white, white, white}, {white, white, white}, {red, red, white}};
    for (const bool streamed : {false, true}) {
        const ImageLoad load =
            streamed ? loadImage(path, Whole, streamingOnly()) : loadImage(path, QSize());
        QVERIFY2(load.ok(), qPrintable(load.error));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 3; ++x)
                QCOMPARE(load.image.pixel(x, y), rows.at(y).at(x));
        }
    }
}

void TestBmp::rleSpillClippedAtTheEdge_data()
{
    QTest::addColumn<QByteArray>("spilling");
    QTest::addColumn<QByteArray>("inside");
    // 4 × 2, the stream that stays inside: bottom row two reds then two blacks, top row a
    // literal black, red, red, black.
    const QByteArray inside("\x02\x01\x02\x00\x00\x00"
                            "\x00\x04\x00\x01\x01\x00\x00\x00\x00\x01",
                            16);
    // Three runs of 255 after a full row, as one writer ends its rows.
    QTest::newRow("runs of 255 past a full row")
        << QByteArray("\x02\x01\x02\x00\xFF\x01\xFF\x01\xFF\x00\x00\x00"
                      "\x00\x04\x00\x01\x01\x00\xFF\x01\x00\x00\x00\x01",
                      24)
        << inside;
    QTest::newRow("a run cut by the edge") << QByteArray("\x02\x01\x06\x00\x00\x00"
                                                         "\x00\x04\x00\x01\x01\x00\x00\x00\x00\x01",
                                                         16)
                                           << inside;
    // The literal's last pixels, red ones, fall outside.
    QTest::newRow("a literal cut by the edge")
        << QByteArray("\x02\x01\x02\x00\x00\x00"
                      "\x00\x06\x00\x01\x01\x00\x01\x01\x00\x00\x00\x01",
                      18)
        << inside;
    // A skip to the right of the edge: what follows on that row is dropped.
    QTest::newRow("a skip past the edge")
        << QByteArray("\x02\x01\x02\x00\x00\x02\x03\x00\x02\x01\x00\x00"
                      "\x00\x04\x00\x01\x01\x00\x00\x00\x00\x01",
                      22)
        << inside;
}

// Pixels that a row's runs, literals or skips put past its right edge are dropped: the
// picture is the one whose rows end at the edge, read whole and streamed alike.
void TestBmp::rleSpillClippedAtTheEdge()
{
    QFETCH(QByteArray, spilling);
    QFETCH(QByteArray, inside);
    const QList<QRgb> palette = {qRgb(0, 0, 0), qRgb(255, 0, 0)};
    const QByteArray expectedPath = local(write("inside.bmp", rle8Bmp(4, 2, palette, inside)));
    const ImageLoad expected = loadImage(expectedPath, QSize());
    QVERIFY2(expected.ok(), qPrintable(expected.error));
    QCOMPARE(expected.image.pixel(1, 0), qRgb(255, 0, 0));
    QCOMPARE(expected.image.pixel(3, 1), qRgb(0, 0, 0));
    const QByteArray path = local(write("spill.bmp", rle8Bmp(4, 2, palette, spilling)));
    for (const bool streamed : {false, true}) {
        const ImageLoad load =
            streamed ? loadImage(path, Whole, streamingOnly()) : loadImage(path, QSize());
        QVERIFY2(load.ok(), qPrintable(load.error));
        QCOMPARE(maxChannelDifference(load.image, expected.image), 0);
    }
}

// 8192 × 8192 in 1,080 bytes: the end-of-bitmap code alone. Read row by row it is white,
// reduced as it comes, without the 256 MB of its pixels.
void TestBmp::rleStreamedRowByRow()
{
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.append(qRgb(i, i, i));
    const QByteArray bytes = rle8Bmp(8192, 8192, palette, QByteArray("\x00\x01", 2));
    QCOMPARE(bytes.size(), 1080);
    const QByteArray path = local(write("blank.bmp", bytes));
    const ImageLoad load = loadImage(path, QSize(80, 80), streamingOnly());
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.pixelSize, QSize(8192, 8192));
    QCOMPARE(load.image.size(), QSize(80, 80));
    QCOMPARE(load.image.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(load.image.pixel(79, 79), qRgb(255, 255, 255));
}

QTEST_GUILESS_MAIN(TestBmp)
#include "tst_bmp.moc"
