#include "imaging/imagefit.h"
#include "imaging/imageload.h"
#include "tests/support/bmpfixtures.h"
#include "tests/support/jpegfixtures.h"
#include "tests/support/rawnames.h"

#include <QTemporaryDir>
#include <QtTest>

#include <turbojpeg.h>

#include <sys/stat.h>

using namespace vuk;
using namespace vuk::test;

class TestImageLoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void notARegularFile_data();
    void notARegularFile();
    void contentDecidesFormat_data();
    void contentDecidesFormat();
    void doubleDensityNameIsIgnored();
    void nonUtf8Name();
    void thumbnailMatchesReferenceResampling();
    void streamedThumbnail_data();
    void streamedThumbnail();
    void tooLargeForFullSize();
    void display_data();
    void display();
    void displayFitsTheBoxOfItsEnd_data();
    void displayFitsTheBoxOfItsEnd();
    void displayFailureNeverReachesTheFit_data();
    void displayFailureNeverReachesTheFit();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestImageLoad::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestImageLoad::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "見つかりません";
    QTest::newRow("fifo") << "fifo"
                          << "通常のファイルではありません";
    QTest::newRow("folder") << "folder"
                            << "フォルダーです";
    QTest::newRow("device") << "device"
                            << "通常のファイルではありません";
    QTest::newRow("empty path") << "empty"
                                << "ファイル名がありません";
}

// A FIFO with no writer would block a plain open or QImageReader for ever.
void TestImageLoad::notARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QByteArray name = QFile::encodeName(path(kind + ".jpg"));
    if (kind == "fifo")
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path(kind + ".jpg")));
    else if (kind == "device")
        name = "/dev/zero";
    else if (kind == "empty")
        name.clear();
    const ImageLoad load = loadImage(name, QSize(80, 80));
    QVERIFY(!load.ok());
    QVERIFY2(load.error.startsWith(reason), qPrintable(load.error));
}

void TestImageLoad::contentDecidesFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size"); // invalid when the read must fail
    const QImage image = pattern(QSize(120, 90));
    QTest::newRow("BMP named .jpg") << "x.jpg" << encodeBmp(image) << QSize(120, 90);
    QTest::newRow("BMP without extension") << "x" << encodeBmp(image) << QSize(120, 90);
    QTest::newRow("JPEG named .bmp") << "x.bmp" << test::encodeJpeg(image) << QSize(120, 90);
    QTest::newRow("text named .bmp") << "x.bmp" << QByteArray("just some text\n") << QSize();
    QTest::newRow("PNG named .bmp") << "x.bmp" << QByteArray("\x89PNG\r\n\x1a\n....") << QSize();
}

void TestImageLoad::contentDecidesFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QVERIFY(writeFile(path(name), bytes));
    const ImageLoad load = loadImage(QFile::encodeName(path(name)), QSize(80, 80));
    if (!size.isValid()) {
        QCOMPARE(load.error, QStringLiteral("BMP でも JPEG でもありません"));
        QVERIFY(load.image.isNull());
        return;
    }
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.pixelSize, size);
    QCOMPARE(load.image.size(), QSize(80, 60));
    QCOMPARE(load.image.format(), QImage::Format_RGB32);
}

void TestImageLoad::doubleDensityNameIsIgnored()
{
    QVERIFY(writeFile(path("x@2x.bmp"), encodeBmp(pattern(QSize(40, 20)))));
    const ImageLoad load = loadImage(QFile::encodeName(path("x@2x.bmp")), QSize());
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.image.devicePixelRatio(), 1.0);
    QCOMPARE(load.image.size(), QSize(40, 20));
}

// The name's bytes are not UTF-8 (CP932 for 画像): QFile would turn them into U+FFFD.
void TestImageLoad::nonUtf8Name()
{
    const QByteArray name = QFile::encodeName(m_dir->path()) + "/\x89\xe6\x91\x9c.bmp";
    test::RawNames made;
    QVERIFY(made.file(name, encodeBmp(pattern(QSize(30, 20)))));
    const ImageLoad load = loadImage(name, QSize(80, 80));
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.pixelSize, QSize(30, 20));
}

// The thumbnail equals a careful resampling of the full decode (Qt's smooth scale), not
// a point sample of it.
void TestImageLoad::thumbnailMatchesReferenceResampling()
{
    const QImage image = pattern(QSize(800, 600));
    QVERIFY(writeFile(path("big.bmp"), encodeBmp(image)));
    const ImageLoad load = loadImage(QFile::encodeName(path("big.bmp")), QSize(80, 80));
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.pixelSize, QSize(800, 600));
    const QImage reference = image.scaled(80, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QCOMPARE_LE(maxChannelDifference(load.image, reference), 2);
}

void TestImageLoad::streamedThumbnail_data()
{
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<bool>("topDown");
    QTest::addColumn<QSize>("box");
    QTest::newRow("24-bit bottom-up, thumbnail") << 24 << false << QSize(80, 80);
    QTest::newRow("24-bit top-down, thumbnail") << 24 << true << QSize(80, 80);
    QTest::newRow("32-bit bottom-up, screen") << 32 << false << QSize(1024, 768);
    QTest::newRow("8-bit top-down, thumbnail") << 8 << true << QSize(80, 80);
    QTest::newRow("1-bit bottom-up, odd box") << 1 << false << QSize(77, 33);
}

// Forced onto the streaming path by a lower limit, a BMP still gives the thumbnail of a
// full decode, within the small difference of a box pre-reduction.
void TestImageLoad::streamedThumbnail()
{
    QFETCH(int, bitCount);
    QFETCH(bool, topDown);
    QFETCH(QSize, box);
    QImage image = pattern(QSize(2001, 1499));
    if (bitCount == 1)
        image = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    else if (bitCount == 8)
        image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QVERIFY(writeFile(path("huge.bmp"), encodeBmp(image, {bitCount, topDown, false})));
    const QByteArray name = QFile::encodeName(path("huge.bmp"));

    const ImageLoad whole = loadImage(name, box);
    LoadLimits limits;
    limits.maxDecodedBytes = 1 << 20;
    const ImageLoad streamed = loadImage(name, box, limits);
    QVERIFY2(whole.ok(), qPrintable(whole.error));
    QVERIFY2(streamed.ok(), qPrintable(streamed.error));
    QCOMPARE(streamed.pixelSize, QSize(2001, 1499));
    QCOMPARE(streamed.image.size(), fitSize(QSize(2001, 1499), box));
    QCOMPARE(streamed.image.format(), QImage::Format_RGB32);
    // The box pre-reduction blurs a sharp edge by up to half a box across an output
    // pixel, so single pixels at edges may differ; on the whole the two agree.
    QCOMPARE_LE(meanChannelDifference(streamed.image, whole.image), 2.5);
    QCOMPARE_LE(maxChannelDifference(streamed.image, whole.image), 96);
}

void TestImageLoad::tooLargeForFullSize()
{
    QVERIFY(writeFile(path("huge.bmp"), encodeBmp(pattern(QSize(600, 400)))));
    LoadLimits limits;
    limits.maxDecodedBytes = 1 << 18;
    const QByteArray name = QFile::encodeName(path("huge.bmp"));
    const ImageLoad full = loadImage(name, QSize(), limits);
    QVERIFY(!full.ok());
    QVERIFY2(full.error.startsWith("画像が大きすぎて原寸では開けません"), qPrintable(full.error));
    // A file too large to hold in memory is streamed too, when its header allows it.
    limits = LoadLimits();
    limits.maxFileBytes = 1 << 16;
    const ImageLoad thumb = loadImage(name, QSize(80, 80), limits);
    QVERIFY2(thumb.ok(), qPrintable(thumb.error));
    QCOMPARE(thumb.image.size(), QSize(80, 53));
}

void TestImageLoad::display_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<double>("meanDifference"); // against the full picture smoothly scaled

    const QImage image = pattern(QSize(1200, 800));
    const QByteArray jpeg = test::encodeJpeg(image, {TJSAMP_420, 95, true});
    test::ExifOptions turned;
    turned.orientation = 8;
    // Decoded at 1/2 (600 × 400) for a fit of 540 × 360, then resampled: close to the
    // full decode scaled down, though not bit for bit (a point sample differs by 0.45).
    QTest::newRow("progressive JPEG") << jpeg << QSize(540, 400) << QSize(540, 360) << 0.25;
    QTest::newRow("JPEG turned by EXIF") << test::withApp1(jpeg, test::exifPayload(turned))
                                         << QSize(540, 540) << QSize(360, 540) << 0.25;
    QTest::newRow("BMP") << encodeBmp(image) << QSize(500, 500) << QSize(500, 333) << 0.0;
    QTest::newRow("smaller than the box: as it is")
        << encodeBmp(image) << QSize(1920, 1080) << QSize(1200, 800) << 0.0;
}

// The viewer's load: fitted to its box with a smooth filter, as the full picture would be.
void TestImageLoad::display()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, box);
    QFETCH(QSize, shown);
    QFETCH(double, meanDifference);
    QVERIFY(writeFile(path("picture"), bytes));
    const QByteArray name = QFile::encodeName(path("picture"));

    const ImageLoad load = loadImageForDisplay(name, box);
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.image.size(), shown);
    QCOMPARE(load.image.format(), QImage::Format_RGB32);
    const ImageLoad full = loadImage(name, QSize());
    QVERIFY2(full.ok(), qPrintable(full.error));
    QCOMPARE(load.pixelSize, full.pixelSize);
    const QImage reference = fitImage(full.image, box);
    QCOMPARE_LE(meanChannelDifference(load.image, reference), meanDifference);
}

void TestImageLoad::displayFitsTheBoxOfItsEnd_data()
{
    QTest::addColumn<QSize>("later"); // the box that the hook gives
    QTest::addColumn<QSize>("shown");
    // 1200 × 800 asked for in 540 × 400: decoded at 1/2 either way.
    QTest::newRow("smaller: a frame learned meanwhile") << QSize(480, 400) << QSize(480, 320);
    QTest::newRow("larger: bounded by the box asked for") << QSize(1000, 1000) << QSize(540, 360);
    QTest::newRow("none: the box asked for") << QSize() << QSize(540, 360);
}

// The box given once the picture is decoded decides the fit, as a load asked for that box
// would have made it, but never beyond the box that decided the reduction.
void TestImageLoad::displayFitsTheBoxOfItsEnd()
{
    QFETCH(QSize, later);
    QFETCH(QSize, shown);
    const QByteArray jpeg = test::encodeJpeg(pattern(QSize(1200, 800)), {TJSAMP_420, 95, false});
    QVERIFY(writeFile(path("picture.jpg"), jpeg));
    const QByteArray name = QFile::encodeName(path("picture.jpg"));

    int calls = 0;
    const ImageLoad load = loadImageForDisplay(name, QSize(540, 400), {}, [&] {
        ++calls;
        return later;
    });
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(calls, 1);
    QCOMPARE(load.image.size(), shown);
    QCOMPARE(load.image, loadImageForDisplay(name, shown).image);
}

void TestImageLoad::displayFailureNeverReachesTheFit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray jpeg = test::encodeJpeg(pattern(QSize(320, 240)), {TJSAMP_420, 90, false});
    const QByteArray progressive =
        test::encodeJpeg(pattern(QSize(320, 240)), {TJSAMP_420, 90, true});
    const QByteArray bmp = encodeBmp(pattern(QSize(320, 240)));
    QTest::newRow("not an image") << QByteArray("just some words");
    QTest::newRow("JPEG header cut") << jpeg.left(40);
    QTest::newRow("JPEG cut in its scan") << jpeg.left(jpeg.size() / 2);
    QTest::newRow("progressive JPEG cut in its scans") << progressive.left(progressive.size() / 2);
    QTest::newRow("BMP cut in its pixels") << bmp.left(bmp.size() / 2);
}

// A file that fails, at its header or in the middle of its picture, fails before the fit:
// a viewer that shows its window once the fit is all that remains shows none for it.
void TestImageLoad::displayFailureNeverReachesTheFit()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(writeFile(path("broken"), bytes));
    bool reached = false;
    const ImageLoad load =
        loadImageForDisplay(QFile::encodeName(path("broken")), QSize(200, 200), {}, [&] {
            reached = true;
            return QSize(200, 200);
        });
    QVERIFY(!load.ok());
    QVERIFY(!load.error.isEmpty());
    QVERIFY(!reached);
}

QTEST_GUILESS_MAIN(TestImageLoad)
#include "tst_imageload.moc"
