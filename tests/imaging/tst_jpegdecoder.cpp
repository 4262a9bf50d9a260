#include "imaging/bytereader.h"
#include "imaging/jpegdecoder.h"
#include "imaging/jpegreader.h"
#include "imaging/jpegscanmap.h"
#include "imaging/safefile.h"
#include "tests/support/jpegfixtures.h"

#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <turbojpeg.h>

#include <memory>
#include <thread>
#include <vector>

using namespace vuk;
using namespace vuk::test;

namespace {

// The two halves of an embedded thumbnail. The photo is painted in other colours, so a probe that
// finds one of these proves that the thumbnail was decoded.
constexpr QRgb Magenta = 0xFFFF00FF;
constexpr QRgb Cyan = 0xFF00FFFF;
// 640 × 480 fits the 80 × 80 box as 80 × 60. A thumbnail load wants at least twice that, 160 ×
// 120, which is exactly 1/4 of the photo.
const QSize PhotoSize(640, 480);
const QSize ThumbBox(80, 80);

// Compares channel by channel and leaves alpha out. The tolerance absorbs the loss of JPEG
// compression, which changes even flat colours slightly.
bool near(QRgb a, QRgb b, int tolerance = 14)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The luma weights that JPEG uses for its Y component, so this is the grey that a colour should
// have after a greyscale encode.
QRgb greyOf(QRgb c)
{
    const int y = qRound(0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c));
    return qRgb(y, y, y);
}

// Format_RGB32 needs 0xFF in every fourth byte; pixel() would hide it.
bool opaqueBytes(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0xFF)
                return false;
    }
    return true;
}

QString describe(QRgb c)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// A macro and not a function, so that a failure is reported at the line of the test and QVERIFY2's
// return leaves the test itself. The arguments are evaluated twice and therefore must have no side
// effects.
#define VERIFY_COLOUR(image, point, expected)                                                      \
    QVERIFY2(near((image).pixel(point), (expected)),                                               \
             qPrintable(describe((image).pixel(point)) + " != " + describe(expected)))

// The quadrants photo with an EXIF preview `thumb`: one of its picture (quadrants of the
// preview's size) where nothing else is said.
QByteArray photoWithExif(int orientation, const QImage &thumb = {})
{
    ExifOptions exif;
    exif.orientation = orientation;
    if (!thumb.isNull())
        exif.thumbnail = encodeJpeg(thumb);
    return withApp1(encodeJpeg(quadrants(PhotoSize)), exifPayload(exif));
}

QImage thumbHalves(const QSize &size)
{
    return halves(size, Magenta, Cyan);
}

// Small and odd, so that chunk ends fall anywhere: inside markers, segments and scans.
constexpr qsizetype SmallChunk = 997;

// Stands in for a caller that owns the file. A failed open becomes an ImageLoad with the error
// set, so tests can treat it like any failed decode.
ImageLoad decodeFile(const QByteArray &path, const QSize &box, qsizetype chunkBytes,
                     LoadPurpose purpose = LoadPurpose::Thumbnail)
{
    SafeFile file;
    if (!file.open(path))
        return {QImage(), QSize(), file.error()};
    return decodeJpeg(file, box, {purpose, chunkBytes});
}

// libjpeg's own full decode, through TurboJPEG, at 1/`denominator` with the thumbnail's
// settings (fast DCT, plain upsampling): every scan, block smoothing at its default.
QImage libjpegDecode(const QByteArray &jpeg, int denominator)
{
    // The deleter frees the handle on each of the returns below, the failed ones included.
    const std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
    const auto *data = reinterpret_cast<const uchar *>(jpeg.constData());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(tj.get(), data, ulong(jpeg.size()), &width, &height, &subsampling,
                            &colourspace) != 0)
        return {};
    // TJSCALED rounds up, as libjpeg does: at 1/8, 264 × 198 becomes 33 × 25, although 198 / 8 is
    // 24.75. The image must have this size, since the decode writes straight into it.
    const tjscalingfactor factor{1, denominator};
    QImage image(TJSCALED(width, factor), TJSCALED(height, factor), QImage::Format_RGB32);
    // TurboJPEG does not turn CMYK into RGB. Such files are decoded as four ink bytes per pixel,
    // which take the same room as an RGB32 pixel, and are converted in place below.
    const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
    // An RGB32 pixel is one 32-bit word, so the order of its bytes in memory depends on the
    // machine: blue comes first on a little-endian one.
    const int format = cmyk ? TJPF_CMYK : Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;
    if (tjDecompress2(tj.get(), data, ulong(jpeg.size()), image.bits(), image.width(),
                      int(image.bytesPerLine()), image.height(), format,
                      TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE) != 0)
        return {};
    if (cmyk) { // Adobe's inverted inks
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // p points into the pixel that is about to be overwritten. This works because all
                // four inks are read before the assignment stores the result. Inverted inks mean
                // 255 is no ink, so each colour is ink × black / 255, rounded: 200 with a black of
                // 128 gives 100.
                const auto *p = reinterpret_cast<const uchar *>(line + x);
                const int k = p[3];
                line[x] =
                    qRgb((p[0] * k + 127) / 255, (p[1] * k + 127) / 255, (p[2] * k + 127) / 255);
            }
        }
    }
    return image;
}

// The first pixel where two pictures differ, for the failure message; empty when equal.
QString firstDifference(const QImage &a, const QImage &b)
{
    // The sizes are compared first because the loops below run over the first picture and would
    // read outside a smaller second one.
    if (a.size() != b.size())
        return QStringLiteral("sizes %1 x %2 and %3 x %4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    // Only the lower 24 bits are compared, so a difference in the unused fourth byte is not
    // reported as a difference in colour.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                return QStringLiteral("at %1, %2: %3 and %4")
                    .arg(x)
                    .arg(y)
                    .arg(describe(a.pixel(x, y)), describe(b.pixel(x, y)));
    return {};
}

JpegScanMap scanMapOf(const QByteArray &jpeg)
{
    ByteReader reader(jpeg);
    return mapJpegScans(reader);
}

// `jpeg` with the entropy-coded data of the first AC scan of component `id` replaced by
// stuffed 0xFF bytes, all ones: no Huffman code reads so, and a decode that reads the scan
// fails at once, while a walk over the markers sees nothing wrong.
QByteArray withFirstAcScanGarbled(const QByteArray &jpeg, int id)
{
    for (const JpegScan &scan : scanMapOf(jpeg).scans) {
        if (scan.ss == 0 || scan.components[0] != id)
            continue;
        const qint64 sos = jpeg.indexOf("\xFF\xDA", scan.bytes.begin);
        const qint64 data = sos + 2 + (uchar(jpeg[sos + 2]) << 8 | uchar(jpeg[sos + 3]));
        const qint64 length = std::max<qint64>(2, (scan.bytes.end - data) / 2 * 2);
        return jpeg.left(data) + QByteArray("\xFF\x00", 2).repeated(length / 2) +
               jpeg.mid(scan.bytes.end);
    }
    return {};
}

} // namespace

class TestJpegDecoder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();

    void variants_data();
    void variants();
    void scaleChoice_data();
    void scaleChoice();
    void orientation_data();
    void orientation();
    void embeddedThumbnail_data();
    void embeddedThumbnail();
    void stalePreviews_data();
    void stalePreviews();
    void refusedAsTheViewerRefusesIt_data();
    void refusedAsTheViewerRefusesIt();
    void displayIgnoresEmbeddedThumbnail();
    void leftOutScansChangeNoPixel_data();
    void leftOutScansChangeNoPixel();
    void leftOutScansAreNeverRead_data();
    void leftOutScansAreNeverRead();
    void unreadable_data();
    void unreadable();
    void malformedExif_data();
    void malformedExif();
    void concurrentDecodes();
    void streamedChunks_data();
    void streamedChunks();
    void damagedScanReadsAsFromMemory();
    void fileCutWhileRead();
    void embeddedThumbnailIsPlanned();
    void refusedPastItsCap();
    void libjpegKeepsToItsPlan_data();
    void libjpegKeepsToItsPlan();

private:
    // The data as a file of its own in the sandbox.
    QByteArray store(const QByteArray &data);
    // Through the entry point of this round: the bytes in memory, or the file streamed.
    ImageLoad decode(const QByteArray &data, const QSize &box,
                     LoadPurpose purpose = LoadPurpose::Thumbnail);

    // Replaced by init() before each row, which deletes the previous folder with the files in it.
    // A path from store() is therefore good only within the test that asked for it.
    std::unique_ptr<QTemporaryDir> m_sandbox;
    // Makes the file names within a sandbox distinct, so a test can store several inputs without
    // overwriting one that is still open. It changes without a lock, so store() belongs to the
    // main thread.
    int m_stored = 0;
};

// Every test runs through both entry points, which must agree in everything.
void TestJpegDecoder::initTestCase_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::newRow("in memory") << false;
    QTest::newRow("streamed") << true;
}

void TestJpegDecoder::init()
{
    m_sandbox = std::make_unique<QTemporaryDir>();
    QVERIFY(m_sandbox->isValid());
}

QByteArray TestJpegDecoder::store(const QByteArray &data)
{
    const QString path = m_sandbox->filePath(QStringLiteral("%1.jpg").arg(++m_stored));
    QFile file(path);
    // A short write counts as a failure too; otherwise a full disk would look like a decoder that
    // finds cut files.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    return QFile::encodeName(path);
}

// Each streamed call writes a new file and reads it back in pieces of 997 bytes, so tests that use
// this method also exercise the refilling of the input buffer. In memory, the options other than
// the purpose keep their defaults.
ImageLoad TestJpegDecoder::decode(const QByteArray &data, const QSize &box, LoadPurpose purpose)
{
    QFETCH_GLOBAL(bool, streamed);
    return streamed ? decodeFile(store(data), box, SmallChunk, purpose)
                    : decodeJpeg(data, box, {purpose});
}

void TestJpegDecoder::variants_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<bool>("grey");

    // Odd sizes leave partial MCUs at the right and bottom edges.
    const QImage pattern = quadrants(QSize(250, 190));
    // Quality 95 keeps the flat areas close enough to the original for the tolerance of near().
    // The arguments left out mean a baseline file without restart markers.
    const auto jpeg = [&](int subsampling, bool progressive = false, int restartRows = 0) {
        return encodeJpeg(pattern, {subsampling, 95, progressive, restartRows});
    };
    QTest::newRow("baseline 4:4:4") << jpeg(TJSAMP_444) << false;
    QTest::newRow("baseline 4:2:2") << jpeg(TJSAMP_422) << false;
    QTest::newRow("baseline 4:2:0") << jpeg(TJSAMP_420) << false;
    QTest::newRow("baseline 4:4:0") << jpeg(TJSAMP_440) << false;
    QTest::newRow("baseline 4:1:1") << jpeg(TJSAMP_411) << false;
    QTest::newRow("greyscale") << jpeg(TJSAMP_GRAY) << true;
    QTest::newRow("progressive 4:2:0") << jpeg(TJSAMP_420, true) << false;
    QTest::newRow("progressive greyscale") << jpeg(TJSAMP_GRAY, true) << true;
    // Many, but under the limit.
    QTest::newRow("progressive of 442 scans") << encodeManyScansJpeg(pattern, 442) << true;
    const QByteArray restarts = jpeg(TJSAMP_420, false, 1);
    // Without this check the row would pass even if the encoder wrote no restart interval, and
    // would then test nothing new.
    QVERIFY2(restarts.contains("\xFF\xDD"), "the fixture has no DRI segment");
    QTest::newRow("restart markers") << restarts << false;
    QTest::newRow("Adobe YCCK") << encodeCmykJpeg(pattern) << false;
    // Stray bytes between segments cost no picture data: a warning, not a failure.
    QByteArray stray = jpeg(TJSAMP_420);
    // The bytes go in just before the first scan header. The explicit length of 3 is needed
    // because the first byte is zero, which would otherwise end the string at once.
    stray.insert(stray.indexOf("\xFF\xDA"), QByteArray("\x00\x11\x22", 3));
    QTest::newRow("stray bytes before the scan") << stray << false;
}

// Each variant decodes at full size and, through DCT scaling, at 1/2, with the pattern's
// colours in place.
void TestJpegDecoder::variants()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(bool, grey);

    // A greyscale file can only return the luma of the pattern, so the expected colours are
    // converted the same way.
    const auto expect = [grey](QRgb c) { return grey ? greyOf(c) : c; };
    for (const QSize box : {QSize(), QSize(60, 60)}) {
        const ImageLoad load = decode(jpeg, box);
        QVERIFY2(load.ok(), qPrintable(load.error));
        QCOMPARE(load.pixelSize, QSize(250, 190));
        // 60 × 60 fits 60 × 46; twice that is 120 × 92, which 1/2 (125 × 95) still holds.
        const QSize decoded = box.isValid() ? QSize(125, 95) : QSize(250, 190);
        QCOMPARE(load.image.size(), decoded);
        QCOMPARE(load.image.format(), QImage::Format_RGB32);
        QVERIFY(opaqueBytes(load.image));
        const int w = decoded.width(), h = decoded.height();
        VERIFY_COLOUR(load.image, QPoint(w / 4, h / 4), expect(TopLeft));
        VERIFY_COLOUR(load.image, QPoint(3 * w / 4, h / 4), expect(TopRight));
        VERIFY_COLOUR(load.image, QPoint(w / 4, 3 * h / 4), expect(BottomLeft));
        VERIFY_COLOUR(load.image, QPoint(3 * w / 4, 3 * h / 4), expect(BottomRight));
        // The last pixel lies in an MCU that the picture fills only partly. A mistake with the
        // padding at the right or bottom edge would show here first.
        VERIFY_COLOUR(load.image, QPoint(w - 1, h - 1), expect(BottomRight));
    }
}

void TestJpegDecoder::scaleChoice_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<LoadPurpose>("purpose");
    QTest::addColumn<QSize>("decoded");
    QTest::addColumn<QSize>("pixelSize");

    const LoadPurpose thumb = LoadPurpose::Thumbnail, display = LoadPurpose::Display;
    // The photo fits as 80 × 53, so a thumbnail load wants at least 160 × 106. Even 1/8, the
    // smallest scale, gives 750 × 500 and is plenty.
    QTest::newRow("24 megapixels into 80 x 80 at 1/8")
        << QSize(6000, 4000) << 1 << ThumbBox << thumb << QSize(750, 500) << QSize(6000, 4000);
    QTest::newRow("200 x 150 at full size: 1/2 is below 160 x 120")
        << QSize(200, 150) << 1 << ThumbBox << thumb << QSize(200, 150) << QSize(200, 150);
    QTest::newRow("640 x 480 at 1/4: exactly 160 x 120")
        << QSize(640, 480) << 1 << ThumbBox << thumb << QSize(160, 120) << QSize(640, 480);
    // 480 × 80 / 632 rounds to 61, so twice the fit is 160 × 122, while 1/4 gives only 158 × 120.
    QTest::newRow("632 x 480 at 1/2: 1/4 is short both ways")
        << QSize(632, 480) << 1 << ThumbBox << thumb << QSize(316, 240) << QSize(632, 480);
    QTest::newRow("smaller than the box, never enlarged")
        << QSize(60, 40) << 1 << ThumbBox << thumb << QSize(60, 40) << QSize(60, 40);
    QTest::newRow("no box: full size")
        << QSize(640, 480) << 1 << QSize() << thumb << QSize(640, 480) << QSize(640, 480);
    // A box with one side of 0 is treated like no box at all, so nothing is divided by it and the
    // photo comes back whole.
    QTest::newRow("empty box: full size")
        << QSize(640, 480) << 1 << QSize(0, 80) << thumb << QSize(640, 480) << QSize(640, 480);
    // Turned upright it is 400 × 1600, fitting 400 × 100 as 25 × 100: 1/8 holds 50 × 200.
    // Fitting the stored 1600 × 400 instead would ask for 1/2.
    QTest::newRow("turned photo is fitted as seen")
        << QSize(1600, 400) << 6 << QSize(400, 100) << thumb << QSize(50, 200) << QSize(400, 1600);

    // A 6000 × 4000 photo on a 1620 × 1080 screen, a quarter of each: 1/2 gives 750 × 500,
    // which holds the fit of 405 × 270; 1/4 (375 × 250) does not. A thumbnail's twice the
    // fit (810 × 540) would need the full size.
    QTest::newRow("display of 1500 x 1000 into 405 x 270 at 1/2")
        << QSize(1500, 1000) << 1 << QSize(405, 270) << display << QSize(750, 500)
        << QSize(1500, 1000);
    // For the display the fit itself is enough, without the factor of two: 640 × 480 fits as 80 ×
    // 60, and 1/8 is exactly that.
    QTest::newRow("display at 1/8 when it holds the fit exactly")
        << QSize(640, 480) << 1 << ThumbBox << display << QSize(80, 60) << QSize(640, 480);
    // The fit is 161 × 121, while 1/4 yields 160 × 120. Taking it would mean enlarging by a pixel,
    // so the next larger scale is due.
    QTest::newRow("display one pixel short of 1/4 is at 1/2")
        << QSize(640, 480) << 1 << QSize(161, 121) << display << QSize(320, 240) << QSize(640, 480);
    // Upright 400 × 1600 fits 800 × 200 as 50 × 200; 1/8 of the stored photo holds it.
    QTest::newRow("display of a turned photo is fitted as seen")
        << QSize(1600, 400) << 6 << QSize(800, 200) << display << QSize(50, 200)
        << QSize(400, 1600);
    QTest::newRow("display in a box larger than the photo: full size")
        << QSize(640, 480) << 1 << QSize(1920, 1080) << display << QSize(640, 480)
        << QSize(640, 480);
}

void TestJpegDecoder::scaleChoice()
{
    QFETCH(QSize, stored);
    QFETCH(int, orientation);
    QFETCH(QSize, box);
    QFETCH(LoadPurpose, purpose);
    QFETCH(QSize, decoded);
    QFETCH(QSize, pixelSize);

    ExifOptions exif;
    exif.orientation = orientation;
    const QByteArray jpeg =
        withApp1(encodeJpeg(quadrants(stored), {TJSAMP_420, 75}), exifPayload(exif));
    const ImageLoad load = decode(jpeg, box, purpose);
    QVERIFY2(load.ok(), qPrintable(load.error));
    // Both sizes are those of the upright picture. With orientation 6, a stored 1600 × 400 is
    // reported as 400 × 1600, and its decoded picture has the sides swapped too.
    QCOMPARE(load.image.size(), decoded);
    QCOMPARE(load.pixelSize, pixelSize);
}

void TestJpegDecoder::orientation_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QRgb>("topLeft");
    QTest::addColumn<QRgb>("topRight");
    QTest::addColumn<QRgb>("bottomLeft");

    // The sides differ so that a missing turn shows in the size alone: orientations 5 to 8 swap
    // width and height, 1 to 4 do not.
    const QSize wide(64, 32), tall(32, 64);
    QTest::newRow("1 as stored") << 1 << false << wide << TopLeft << TopRight << BottomLeft;
    QTest::newRow("2 mirrored") << 2 << false << wide << TopRight << TopLeft << BottomRight;
    QTest::newRow("3 upside down") << 3 << false << wide << BottomRight << BottomLeft << TopRight;
    QTest::newRow("4 flipped") << 4 << false << wide << BottomLeft << BottomRight << TopLeft;
    QTest::newRow("5 transposed") << 5 << false << tall << TopLeft << BottomLeft << TopRight;
    // Turning right moves the stored bottom-left corner to the top left and the stored top-left
    // corner to the top right. Three corners are enough to tell the eight orientations apart, as
    // each of them places the three differently.
    QTest::newRow("6 turned right") << 6 << false << tall << BottomLeft << TopLeft << BottomRight;
    QTest::newRow("7 transversed") << 7 << false << tall << BottomRight << TopRight << BottomLeft;
    QTest::newRow("8 turned left") << 8 << false << tall << TopRight << BottomRight << TopLeft;
    // The same orientations with the EXIF numbers in the other byte order. Read the wrong way
    // round, 6 would become 0x0600, which is no orientation, and the photo would stay unturned.
    QTest::newRow("6 big-endian") << 6 << true << tall << BottomLeft << TopLeft << BottomRight;
    QTest::newRow("3 big-endian") << 3 << true << wide << BottomRight << BottomLeft << TopRight;
}

void TestJpegDecoder::orientation()
{
    QFETCH(int, orientation);
    QFETCH(bool, bigEndian);
    QFETCH(QSize, shown);
    QFETCH(QRgb, topLeft);
    QFETCH(QRgb, topRight);
    QFETCH(QRgb, bottomLeft);

    ExifOptions exif;
    exif.orientation = orientation;
    exif.bigEndian = bigEndian;
    // 4:4:4 keeps the colour at full resolution. In so small a picture, subsampled chroma could
    // bleed from one quadrant into the next and blur the probes.
    const QByteArray jpeg =
        withApp1(encodeJpeg(quadrants(QSize(64, 32)), {TJSAMP_444}), exifPayload(exif));
    const ImageLoad load = decode(jpeg, QSize());
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.pixelSize, shown);
    QCOMPARE(load.image.size(), shown);
    QCOMPARE(load.image.format(), QImage::Format_RGB32);
    // The probes sit three pixels in from each edge: with a width of 64 the last column is 63, and
    // the probe is at 60.
    const int right = shown.width() - 4, bottom = shown.height() - 4;
    VERIFY_COLOUR(load.image, QPoint(3, 3), topLeft);
    VERIFY_COLOUR(load.image, QPoint(right, 3), topRight);
    VERIFY_COLOUR(load.image, QPoint(3, bottom), bottomLeft);
}

void TestJpegDecoder::embeddedThumbnail_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("decoded");
    QTest::addColumn<QSize>("pixelSize");
    QTest::addColumn<bool>("fromPreview");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QRgb>("colour");

    // Previews of the photo's own picture: only their proportions and sizes decide.
    const QSize landscape(640, 480), portrait(480, 640);
    // The photo fits 80 × 80 as 80 × 60, so a 160 × 120 thumbnail holds twice the fit.
    QTest::newRow("matching thumbnail is used")
        << photoWithExif(1, quadrants({160, 120})) << ThumbBox << QSize(160, 120) << landscape
        << true << QPoint(120, 30) << TopRight;
    QTest::newRow("fit within 1 px is used")
        << photoWithExif(1, quadrants({160, 121})) << ThumbBox << QSize(160, 121) << landscape
        << true << QPoint(120, 30) << TopRight;
    QTest::newRow("fit 2 px off is not used")
        << photoWithExif(1, quadrants({160, 123})) << ThumbBox << QSize(160, 120) << landscape
        << false << QPoint(40, 30) << TopLeft;
    QTest::newRow("cropped square is not used")
        << photoWithExif(1, quadrants({160, 160})) << ThumbBox << QSize(160, 120) << landscape
        << false << QPoint(40, 30) << TopLeft;
    QTest::newRow("thumbnail turned the other way is not used")
        << photoWithExif(1, quadrants({120, 160})) << ThumbBox << QSize(160, 120) << landscape
        << false << QPoint(40, 30) << TopLeft;
    QTest::newRow("thumbnail below twice the fit is not used")
        << photoWithExif(1, quadrants({158, 118})) << ThumbBox << QSize(160, 120) << landscape
        << false << QPoint(40, 30) << TopLeft;
    QTest::newRow("box too large for the thumbnail")
        << photoWithExif(1, quadrants({160, 120})) << QSize(160, 160) << QSize(320, 240)
        << landscape << false << QPoint(80, 60) << TopLeft;
    QTest::newRow("no box: the photo at full size")
        << photoWithExif(1, quadrants({160, 120})) << QSize() << landscape << landscape << false
        << QPoint(160, 120) << TopLeft;
    // Turned right, the stored top left (red) becomes the top right.
    QTest::newRow("thumbnail turned with the photo")
        << photoWithExif(6, quadrants({160, 120})) << ThumbBox << QSize(120, 160) << portrait
        << true << QPoint(90, 40) << TopLeft;

    ExifOptions exif;
    exif.thumbnail = encodeJpeg(quadrants({160, 120}));
    exif.thumbnail.chop(exif.thumbnail.size() / 2);
    QTest::newRow("corrupt thumbnail falls back to the photo")
        << withApp1(encodeJpeg(quadrants(PhotoSize)), exifPayload(exif)) << ThumbBox
        << QSize(160, 120) << landscape << false << QPoint(40, 30) << TopLeft;
    // Its coefficients alone would take 4 GB: refused before decoding, not attempted.
    exif.thumbnail =
        withFrameSize(encodeJpeg(quadrants({160, 120}), {TJSAMP_420, 95, true}), 32000, 24000);
    QTest::newRow("huge progressive thumbnail falls back to the photo")
        << withApp1(encodeJpeg(quadrants(PhotoSize)), exifPayload(exif)) << ThumbBox
        << QSize(160, 120) << landscape << false << QPoint(40, 30) << TopLeft;
}

void TestJpegDecoder::embeddedThumbnail()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, box);
    QFETCH(QSize, decoded);
    QFETCH(QSize, pixelSize);
    QFETCH(bool, fromPreview);
    QFETCH(QPoint, probe);
    QFETCH(QRgb, colour);

    const ImageLoad load = decode(jpeg, box);
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.fromExifPreview, fromPreview);
    QCOMPARE(load.image.size(), decoded);
    QCOMPARE(load.pixelSize, pixelSize);
    VERIFY_COLOUR(load.image, probe, colour);
}

void TestJpegDecoder::stalePreviews_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<bool>("fromPreview");

    // A 640 × 480 photo and the copies that editors make of it, each keeping the EXIF
    // preview of the photo as it was.
    const QImage photo = scene(PhotoSize);
    const QImage preview = previewOf(photo, {160, 120});
    QImage negated = photo;
    negated.invertPixels();
    // Cropped to its middle 80 %: the same proportions, another picture.
    const QImage wider = scene(PhotoSize * 5 / 4);
    const QImage cropped = wider.copy(QRect(QPoint(80, 60), PhotoSize));
    // A plain top band looks the same mirrored or cropped: it decides nothing, and only
    // the whole picture, which a progressive photo's DC gives at little cost, can tell.
    const auto plainTop = [](QImage image) {
        QPainter(&image).fillRect(0, 0, image.width(), image.height() / 4, QColor(90, 150, 230));
        return image;
    };
    const QImage sky = plainTop(photo);
    const struct
    {
        const char *name;
        QImage picture;
        QImage preview;
        bool usedSequential, usedProgressive;
    } cases[] = {
        {"consistent", photo, preview, true, true},
        {"turned half round", photo.mirrored(true, true), preview, false, false},
        {"mirrored", photo.mirrored(true, false), preview, false, false},
        {"negated", negated, preview, false, false},
        {"cropped", cropped, previewOf(wider, {160, 120}), false, false},
        {"plain at the top", sky, previewOf(sky, {160, 120}), false, true},
        {"plain at the top, mirrored", plainTop(photo.mirrored(true, false)),
         previewOf(sky, {160, 120}), false, false},
    };
    for (const auto &c : cases) {
        QTest::addRow("%s", c.name)
            << withPreview(encodeJpeg(c.picture, {TJSAMP_420, 90}), c.preview) << c.usedSequential;
        QTest::addRow("%s, progressive", c.name)
            << withPreview(encodeJpeg(c.picture, {TJSAMP_420, 90, true}), c.preview)
            << c.usedProgressive;
    }
    // Saved again at another quality, the picture is still the preview's.
    const QByteArray resaved =
        encodeJpeg(decodeJpeg(encodeJpeg(photo), QSize()).image, {TJSAMP_422, 60});
    QTest::newRow("saved again") << withPreview(resaved, preview) << true;
}

// A preview stands for its photo only where the photo's own data agrees with it; otherwise
// the thumbnail is the photo's, exactly as if there were no preview.
void TestJpegDecoder::stalePreviews()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(bool, fromPreview);

    const ImageLoad load = decode(jpeg, ThumbBox);
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.fromExifPreview, fromPreview);
    QCOMPARE(load.image.size(), QSize(160, 120));
    if (!fromPreview) {
        const qsizetype app1 = 4 + (uchar(jpeg[4]) << 8 | uchar(jpeg[5]));
        const QByteArray bare = jpeg.left(2) + jpeg.mid(2 + app1);
        const ImageLoad photo = decode(bare, ThumbBox);
        const QString difference = firstDifference(load.image, photo.image);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void TestJpegDecoder::refusedAsTheViewerRefusesIt_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QString>("reason");

    const QImage photo = scene(PhotoSize);
    const QImage preview = previewOf(photo, {160, 120});
    const QByteArray sequential = encodeJpeg(photo, {TJSAMP_420, 90});
    const QByteArray progressive = encodeScriptedJpeg(photo);
    const QString cut = QStringLiteral("途中で切れています");
    QTest::newRow("no picture data behind a preview") << previewWithoutPicture(PhotoSize) << cut;
    QTest::newRow("cut below the top band behind a preview")
        << withPreview(sequential.left(sequential.size() * 3 / 4), preview) << cut;
    // The luma's AC scans are left out of a thumbnail at 1/8, the checked DC included.
    const QByteArray lastScanEmpty =
        withoutScanData(progressive, int(scanMapOf(progressive).scans.size()) - 1);
    QTest::newRow("a scan without data behind a preview")
        << withPreview(lastScanEmpty, preview) << cut;
    QTest::newRow("a scan left out without data") << lastScanEmpty << cut;
}

// The thumbnail and the viewer decide alike: a photo that the viewer cannot show is no
// thumbnail either, with the viewer's reason, whatever its EXIF preview holds.
void TestJpegDecoder::refusedAsTheViewerRefusesIt()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QString, reason);

    const ImageLoad display = decode(jpeg, QSize(640, 480), LoadPurpose::Display);
    QVERIFY(!display.ok());
    QVERIFY2(display.error.contains(reason), qPrintable(display.error));
    const ImageLoad thumbnail = decode(jpeg, ThumbBox);
    QVERIFY(thumbnail.image.isNull());
    QCOMPARE(thumbnail.error, display.error);
}

// The display shows the photo's own pixels, never the embedded thumbnail, which may
// differ from it (a camera's crop, an editor's stale copy).
void TestJpegDecoder::displayIgnoresEmbeddedThumbnail()
{
    const QByteArray jpeg = photoWithExif(1, thumbHalves({160, 120}));
    // In a 40 × 40 box the photo fits as 40 × 30, and the 160 × 120 thumbnail would be large
    // enough even for twice that. It is passed over because of the purpose alone, and the photo
    // comes at 1/8.
    const ImageLoad load = decode(jpeg, QSize(40, 40), LoadPurpose::Display);
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.image.size(), QSize(80, 60));
    VERIFY_COLOUR(load.image, QPoint(10, 10), TopLeft);
    VERIFY_COLOUR(load.image, QPoint(70, 50), BottomRight);
}

void TestJpegDecoder::leftOutScansChangeNoPixel_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("denominator");

    // 264 × 198 into 16 × 16 fits 16 × 12: 1/8 (33 × 25) still holds twice that. Neither
    // side is a whole number of 16-pixel MCUs.
    const QImage image = texture(QSize(264, 198));
    const QSize eighth(16, 16), quarter(32, 32);
    // Encodes the one texture with the given colours and scan script, to be decoded at 1/8. The
    // rows differ in how the coefficients are spread over the scans, which is what decides the
    // scans that may be left out.
    const auto row = [&](const char *name, JpegColour colour, ScanScript script,
                         int restartRows = 0) {
        QTest::newRow(name) << encodeScriptedJpeg(image, {colour, script, restartRows}) << eighth
                            << 8;
    };
    row("jpegtran's progression, 4:2:0", JpegColour::Ycc420, ScanScript::Simple);
    row("jpegtran's progression, 4:2:2", JpegColour::Ycc422, ScanScript::Simple);
    row("jpegtran's progression, 4:4:4", JpegColour::Ycc444, ScanScript::Simple);
    row("jpegtran's progression, grey", JpegColour::Grey, ScanScript::Simple);
    row("jpegtran's progression, Adobe CMYK", JpegColour::AdobeCmyk, ScanScript::Simple);
    row("one DC scan per component, 4:2:0", JpegColour::Ycc420, ScanScript::DcPerComponent);
    row("one DC scan per component, Adobe CMYK", JpegColour::AdobeCmyk, ScanScript::DcPerComponent);
    row("DC without successive approximation, 4:2:0", JpegColour::Ycc420, ScanScript::DcWhole);
    row("DC over refinement scans, 4:2:0", JpegColour::Ycc420, ScanScript::DcRefined);
    row("DC over refinement scans, 4:4:4", JpegColour::Ycc444, ScanScript::DcRefined);
    row("restart intervals, 4:2:0", JpegColour::Ycc420, ScanScript::Simple, 1);
    row("restart intervals and DC refinements, grey", JpegColour::Grey, ScanScript::DcRefined, 2);
    QTest::newRow("TurboJPEG's progression, 4:2:0")
        << encodeJpeg(image, {TJSAMP_420, 90, true}) << eighth << 8;
    QTest::newRow("many single-coefficient scans")
        << encodeManyScansJpeg(image, 300) << eighth << 8;
    // The counterpart to the rows above. The fit is 32 × 24, twice that is 64 × 48, and 1/4 gives
    // 66 × 50. At this scale the components need AC coefficients, so their scans must be read.
    QTest::newRow("at 1/4 nothing is left out")
        << encodeScriptedJpeg(image, {JpegColour::Ycc444, ScanScript::Simple}) << quarter << 4;
}

// Leaving out the AC scans of components decoded 1 × 1 gives libjpeg's full decode at
// the same scale, pixel for pixel.
void TestJpegDecoder::leftOutScansChangeNoPixel()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, box);
    QFETCH(int, denominator);

    // The denominator in the row must be the scale that the decoder chooses for the box. If the
    // two disagree, the sizes differ and the failure message says so.
    const QImage expected = libjpegDecode(jpeg, denominator);
    QVERIFY(!expected.isNull());
    const ImageLoad load = decode(jpeg, box);
    QVERIFY2(load.ok(), qPrintable(load.error));
    const QString difference = firstDifference(load.image, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestJpegDecoder::leftOutScansAreNeverRead_data()
{
    QTest::addColumn<JpegColour>("colour");
    QTest::addColumn<int>("damaged"); // the component id whose first AC scan is garbled
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("thumbnailSeesIt");

    const QSize eighth(16, 16), quarter(32, 32);
    QTest::newRow("4:2:0 luma at 1/8") << JpegColour::Ycc420 << 1 << eighth << false;
    // Subsampled chroma at 1/8 is decoded 2 × 2 and needs its first AC coefficients.
    QTest::newRow("4:2:0 chroma at 1/8") << JpegColour::Ycc420 << 2 << eighth << true;
    QTest::newRow("4:2:0 luma at 1/4") << JpegColour::Ycc420 << 1 << quarter << true;
    // Chroma halved across only is still decoded 1 × 1 at 1/8.
    QTest::newRow("4:2:2 chroma at 1/8") << JpegColour::Ycc422 << 3 << eighth << false;
    QTest::newRow("4:4:4 chroma at 1/8") << JpegColour::Ycc444 << 3 << eighth << false;
    QTest::newRow("grey at 1/8") << JpegColour::Grey << 1 << eighth << false;
}

// A scan left out is not even read: damage inside its data, which only a decode can see,
// costs the thumbnail nothing, while the display, which reads every scan, reports it.
void TestJpegDecoder::leftOutScansAreNeverRead()
{
    QFETCH(JpegColour, colour);
    QFETCH(int, damaged);
    QFETCH(QSize, box);
    QFETCH(bool, thumbnailSeesIt);

    const QByteArray intact = encodeScriptedJpeg(texture(QSize(264, 198)), {colour});
    const QByteArray jpeg = withFirstAcScanGarbled(intact, damaged);
    QVERIFY(!jpeg.isEmpty());
    const ImageLoad thumbnail = decode(jpeg, box);
    if (thumbnailSeesIt) {
        QVERIFY(!thumbnail.ok());
        QVERIFY2(thumbnail.error.contains(QStringLiteral("壊れています")),
                 qPrintable(thumbnail.error));
    } else {
        QVERIFY2(thumbnail.ok(), qPrintable(thumbnail.error));
        const QString difference = firstDifference(thumbnail.image, decode(intact, box).image);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    const ImageLoad display = decode(jpeg, box, LoadPurpose::Display);
    QVERIFY(!display.ok());
    QVERIFY2(display.error.contains(QStringLiteral("壊れています")), qPrintable(display.error));
}

void TestJpegDecoder::unreadable_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QString>("reason");

    const QByteArray baseline = encodeJpeg(quadrants(QSize(250, 190)));
    const QByteArray progressive = encodeJpeg(quadrants(QSize(250, 190)), {TJSAMP_420, 95, true});
    QByteArray garbage(4096, '\0');
    QRandomGenerator random(7);
    for (char &c : garbage)
        c = char(random.bounded(256));

    const QString cut = QStringLiteral("途中で切れています");
    const QString tooLarge = QStringLiteral("大きすぎ");
    QTest::newRow("zero bytes") << QByteArray() << ThumbBox << QStringLiteral("空");
    QTest::newRow("garbage") << garbage << ThumbBox
                             << QStringLiteral("JPEG ファイルとして読めません");
    QTest::newRow("SOI and EOI only")
        << QByteArray("\xFF\xD8\xFF\xD9", 4) << ThumbBox << QStringLiteral("読めません");
    QTest::newRow("header only") << baseline.left(baseline.indexOf("\xFF\xDA") + 14) << QSize()
                                 << cut;
    QTest::newRow("baseline cut in half") << baseline.left(baseline.size() / 2) << QSize() << cut;
    QTest::newRow("baseline cut in half, scaled")
        << baseline.left(baseline.size() / 2) << ThumbBox << cut;
    QTest::newRow("baseline without its last 8 bytes") << baseline.chopped(8) << QSize() << cut;
    QTest::newRow("progressive cut in half")
        << progressive.left(progressive.size() / 2) << QSize() << cut;
    QTest::newRow("progressive cut in half, scaled")
        << progressive.left(progressive.size() / 2) << ThumbBox << cut;
    QByteArray overwritten = baseline;
    const qsizetype scan = overwritten.indexOf("\xFF\xDA") + 20;
    overwritten.replace(scan, 64, QByteArray(64, '\xFF'));
    // 0xFF bytes read as markers: the scan's data ends early.
    QTest::newRow("scan data overwritten") << overwritten << QSize() << cut;
    QTest::newRow("60000 x 60000 claimed")
        << withFrameSize(baseline, 60000, 60000) << ThumbBox << tooLarge;
    QTest::newRow("32768 wide claimed")
        << withFrameSize(baseline, 32768, 8) << ThumbBox << tooLarge;
    // A full decode would take 3.6 GB; scaled to 1/8 it is a bounded 56 MB, then cut short.
    QTest::newRow("30000 x 30000 claimed, full size")
        << withFrameSize(baseline, 30000, 30000) << QSize() << tooLarge;
    QTest::newRow("30000 x 30000 claimed, scaled")
        << withFrameSize(baseline, 30000, 30000) << ThumbBox << cut;
    QTest::newRow("30000 x 30000 progressive claimed, scaled")
        << withFrameSize(progressive, 30000, 30000) << ThumbBox << tooLarge;
    // One grey component of 20496 x 15105: 620 MB of coefficients in a single allocation.
    const QByteArray greyProgressive =
        encodeJpeg(quadrants(QSize(64, 48)), {TJSAMP_GRAY, 95, true});
    QTest::newRow("20496 x 15105 grey progressive claimed, scaled")
        << withFrameSize(greyProgressive, 20496, 15105) << ThumbBox << tooLarge;
    // Past the limit of 500, refused rather than decoded for minutes.
    const QByteArray manyScans = encodeManyScansJpeg(quadrants(QSize(64, 64)), 505);
    QTest::newRow("505 scans") << manyScans << QSize() << QStringLiteral("スキャンが多すぎ");
    QTest::newRow("505 scans, scaled")
        << manyScans << ThumbBox << QStringLiteral("スキャンが多すぎ");
    // Counted before any scan is decoded: the broken first scan is never reached.
    const QByteArray brokenFirst = withFirstAcScanGarbled(manyScans, 1);
    QTest::newRow("505 scans, the first AC scan broken")
        << brokenFirst << ThumbBox << QStringLiteral("スキャンが多すぎ");
    QTest::newRow("501 scans") << encodeManyScansJpeg(quadrants(QSize(64, 64)), 501) << ThumbBox
                               << QStringLiteral("スキャンが多すぎ");
    // An AC scan of the luma before the DC of all: libjpeg warns of a bogus progression,
    // and the thumbnail, which would leave that scan out, refuses it just the same.
    const QByteArray simple = encodeScriptedJpeg(quadrants(QSize(250, 190)));
    const JpegScanMap map = scanMapOf(simple);
    const ByteRange dc = map.scans[0].bytes, ac = map.scans[1].bytes;
    const QByteArray acFirst = simple.left(dc.begin) + simple.mid(ac.begin, ac.end - ac.begin) +
                               simple.mid(dc.begin, dc.end - dc.begin) + simple.mid(ac.end);
    QTest::newRow("AC before DC") << acFirst << QSize(16, 16) << QStringLiteral("壊れています");
    QTest::newRow("AC before DC, full size")
        << acFirst << QSize() << QStringLiteral("壊れています");
    // Cut inside the last scan, a luma AC scan that a 1/8 thumbnail leaves out.
    QCOMPARE(map.scans.last().components[0], 1);
    QTest::newRow("progressive cut inside a scan left out")
        << simple.left(map.scans.last().bytes.end - 10) << QSize(16, 16) << cut;
}

// Damaged data is an error with a reason, never a partial picture.
void TestJpegDecoder::unreadable()
{
    QFETCH(QByteArray, data);
    QFETCH(QSize, box);
    QFETCH(QString, reason);

    const ImageLoad load = decode(data, box);
    QVERIFY(!load.ok());
    // An error alone is not enough. A caller that looks only at the image must not find the part
    // decoded before the damage.
    QVERIFY(load.image.isNull());
    QVERIFY2(load.error.contains(reason), qPrintable(load.error));
}

void TestJpegDecoder::malformedExif_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("shownOrientation");
    QTest::addColumn<bool>("thumbUsed");

    ExifOptions options;
    options.orientation = 6;
    options.thumbnail = encodeJpeg(quadrants({160, 120}));
    const QByteArray good = exifPayload(options);
    const auto broken = [&](auto breakIt) {
        QByteArray payload = good;
        breakIt(payload);
        return payload;
    };

    QTest::newRow("well formed") << good << 6 << true;
    QTest::newRow("IFD0 past the end")
        << broken([](QByteArray &p) { putTiff32(p, TiffIfd0OffsetAt, 0xFFFFFFF0); }) << 1 << false;
    QTest::newRow("IFD0 count past the end")
        << broken([](QByteArray &p) { putTiff16(p, TiffIfd0CountAt, 0xFFFF); }) << 1 << false;
    QTest::newRow("IFD1 loops back to IFD0")
        << broken([](QByteArray &p) { putTiff32(p, TiffIfd1OffsetAt, 8); }) << 6 << false;
    QTest::newRow("IFD1 past the end")
        << broken([](QByteArray &p) { putTiff32(p, TiffIfd1OffsetAt, 0x7FFFFFFF); }) << 6 << false;
    QTest::newRow("IFD1 in its last bytes")
        << broken([](QByteArray &p) { putTiff32(p, TiffIfd1OffsetAt, quint32(p.size() - 7)); }) << 6
        << false;
    QTest::newRow("thumbnail offset past the end")
        << broken([](QByteArray &p) { putTiff32(p, TiffThumbOffsetValueAt, 0xFFFFFF00); }) << 6
        << false;
    QTest::newRow("thumbnail length past the end")
        << broken([](QByteArray &p) { putTiff32(p, TiffThumbLengthValueAt, 0xFFFFFFFF); }) << 6
        << false;
    QTest::newRow("orientation 0")
        << broken([](QByteArray &p) { putTiff16(p, TiffOrientationValueAt, 0); }) << 1 << true;
    QTest::newRow("orientation 9")
        << broken([](QByteArray &p) { putTiff16(p, TiffOrientationValueAt, 9); }) << 1 << true;
    QTest::newRow("orientation as text")
        << broken([](QByteArray &p) { putTiff16(p, TiffOrientationTypeAt, 2); }) << 1 << true;
    QTest::newRow("TIFF magic wrong")
        << broken([](QByteArray &p) { putTiff16(p, 2, 43); }) << 1 << false;
    QTest::newRow("byte order unknown")
        << broken([](QByteArray &p) { p[ExifIdLength] = 'X'; }) << 1 << false;
    QTest::newRow("cut after the TIFF header") << good.left(ExifIdLength + 8) << 1 << false;
    QTest::newRow("cut inside IFD0") << good.left(ExifIdLength + 15) << 1 << false;
    QTest::newRow("identifier only") << good.left(ExifIdLength) << 1 << false;
}

// A broken EXIF block costs at most its orientation and thumbnail, never the photo.
void TestJpegDecoder::malformedExif()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, shownOrientation);
    QFETCH(bool, thumbUsed);

    const ImageLoad load = decode(withApp1(encodeJpeg(quadrants(PhotoSize)), payload), ThumbBox);
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.fromExifPreview, thumbUsed);
    const bool turned = shownOrientation == 6;
    QCOMPARE(load.pixelSize, turned ? QSize(480, 640) : PhotoSize);
    QCOMPARE(load.image.size(), turned ? QSize(120, 160) : QSize(160, 120));
    VERIFY_COLOUR(load.image, QPoint(10, 10), turned ? BottomLeft : TopLeft);
}

// Worker threads decode side by side; each must get exactly what a lone decode gets.
void TestJpegDecoder::concurrentDecodes()
{
    QFETCH_GLOBAL(bool, streamed);
    const QList<QByteArray> inputs = {
        encodeJpeg(quadrants(QSize(1200, 900))),
        photoWithExif(6, quadrants({160, 120})),
        encodeJpeg(quadrants(QSize(700, 500)), {TJSAMP_444, 90, true}),
        encodeCmykJpeg(quadrants(QSize(400, 300))),
        encodeJpeg(quadrants(QSize(800, 600))).left(5000),
    };
    QList<QByteArray> paths;
    for (const QByteArray &jpeg : inputs)
        paths.append(store(jpeg));
    const auto decodeInput = [&](int i) {
        return streamed ? decodeFile(paths[i], ThumbBox, SmallChunk)
                        : decodeJpeg(inputs[i], ThumbBox);
    };
    QList<ImageLoad> expected;
    for (int i = 0; i < inputs.size(); ++i)
        expected.append(decodeInput(i));

    std::vector<std::thread> workers;
    std::vector<int> mismatches(8, 0);
    for (int t = 0; t < 8; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                const int i = (t + round) % int(inputs.size());
                const ImageLoad load = decodeInput(i);
                if (load.image != expected[i].image || load.error != expected[i].error)
                    ++mismatches[t];
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    for (int t = 0; t < 8; ++t)
        QCOMPARE(mismatches[t], 0);
    QVERIFY(expected.last().image.isNull());
}

void TestJpegDecoder::streamedChunks_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<qsizetype>("chunkBytes");

    const QImage pattern = quadrants(QSize(400, 300));
    const QByteArray progressive = encodeJpeg(pattern, {TJSAMP_420, 90, true});
    // libjpeg steps over segments it does not want; this one ends far past the chunk.
    const QByteArray padded = withSegment(progressive, 0xE2, QByteArray(60000, 'x'));
    // With two bytes at a time, practically every structure in the file is split between chunks.
    // The restart markers add such places in the middle of the picture data.
    QTest::newRow("2-byte chunks")
        << encodeJpeg(pattern, {TJSAMP_420, 90, false, 1}) << qsizetype(2);
    // The 60000-byte segment is far longer than a chunk of 997 bytes, so a skip has to carry on
    // over many chunks. In the row below, one chunk of 100000 bytes can hold the whole segment.
    QTest::newRow("large segment skipped across chunks") << padded << SmallChunk;
    QTest::newRow("large segment skipped within the chunk") << padded << qsizetype(100000);
    QTest::newRow("default chunk") << padded << JpegChunkBytes;
}

// However the file is cut into chunks, the picture is the one decoded from memory.
void TestJpegDecoder::streamedChunks()
{
    QFETCH_GLOBAL(bool, streamed);
    if (!streamed)
        QSKIP("reading in chunks is the streamed decode's own");
    QFETCH(QByteArray, jpeg);
    QFETCH(qsizetype, chunkBytes);

    const ImageLoad expected = decodeJpeg(jpeg, QSize());
    QVERIFY2(expected.ok(), qPrintable(expected.error));
    for (const QSize box : {QSize(), ThumbBox}) {
        const ImageLoad load = decodeFile(store(jpeg), box, chunkBytes);
        QVERIFY2(load.ok(), qPrintable(load.error));
        QCOMPARE(load.pixelSize, expected.pixelSize);
        // An invalid QSize counts as empty too, and the full-size pictures must be identical. For
        // the thumbnail, 80 × 60 doubled is 160 × 120; 1/4 gives only 100 × 75, so 1/2 it is.
        if (box.isEmpty())
            QCOMPARE(load.image, expected.image);
        else
            QCOMPARE(load.image.size(), QSize(200, 150));
    }
}

// Sixteen one bits are no code of any Huffman table. libjpeg-turbo reads them as zero on its
// fast path and warns on its slow one, which it takes near the end of what it was handed:
// however the file is cut into reads, a damaged scan decodes as it does from memory, or
// fails as it does.
void TestJpegDecoder::damagedScanReadsAsFromMemory()
{
    QFETCH_GLOBAL(bool, streamed);
    if (!streamed)
        QSKIP("reading in chunks is the streamed decode's own");
    const QByteArray jpeg = encodeJpeg(quadrants(QSize(400, 300)), {TJSAMP_420, 90, false});
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    const qsizetype scan = sos + 2 + (uchar(jpeg[sos + 2]) << 8 | uchar(jpeg[sos + 3]));
    const qsizetype end = jpeg.size() - 2;
    for (int step = 1; step < 40; ++step) {
        QByteArray damaged = jpeg;
        qsizetype at = scan + (end - scan - 8) * step / 40;
        while (uchar(damaged[at - 1]) == 0xFF)
            ++at;
        damaged.replace(at, 4, QByteArray("\xFF\x00\xFF\x00", 4));
        const ImageLoad expected = decodeJpeg(damaged, QSize());
        for (const qsizetype chunkBytes : {qsizetype(2), SmallChunk}) {
            const ImageLoad load = decodeFile(store(damaged), QSize(), chunkBytes);
            QCOMPARE(load.error, expected.error);
            QCOMPARE(load.image, expected.image);
        }
    }
}

// A file that shrinks after it was opened (another program rewriting it) ends the read
// as a cut file, whether it lost its tail or all but its first bytes.
void TestJpegDecoder::fileCutWhileRead()
{
    QFETCH_GLOBAL(bool, streamed);
    if (!streamed)
        QSKIP("only a file can change while it is read");
    const QByteArray jpeg = encodeJpeg(quadrants(QSize(640, 480)), {TJSAMP_444, 95});
    // Half the file breaks off in the picture data, while 100 bytes are less than one chunk and
    // end the read almost at once. Both must give the same reason.
    for (const qint64 left : {qint64(jpeg.size() / 2), qint64(100)}) {
        const QByteArray path = store(jpeg);
        SafeFile file;
        // The order matters: the file is opened at its full length and shortened only afterwards,
        // so the decoder meets an end of data that the length at opening did not announce.
        QVERIFY(file.open(path));
        QVERIFY(QFile::resize(QFile::decodeName(path), left));
        const ImageLoad load = decodeJpeg(file, QSize(), {LoadPurpose::Thumbnail, SmallChunk});
        QVERIFY(load.image.isNull());
        QVERIFY2(load.error.contains(QStringLiteral("途中で切れています")), qPrintable(load.error));
    }
}

// An embedded thumbnail that serves is decoded first, so its decode is in the plan; one
// past a megapixel is no thumbnail, and neither decoded nor planned.
void TestJpegDecoder::embeddedThumbnailIsPlanned()
{
    QFETCH_GLOBAL(bool, streamed);
    if (!streamed)
        QSKIP("the plan is read from a file");
    const auto planOf = [&](const QByteArray &jpeg) {
        SafeFile file;
        return file.open(store(jpeg)) ? jpegDecodeMemory(file, ThumbBox) : -1;
    };
    const QByteArray photo = encodeJpeg(quadrants(QSize(100, 100)));
    ExifOptions exif;
    const qint64 bare = planOf(withApp1(photo, exifPayload(exif)));
    QVERIFY(bare > 0);

    // 160 × 160 serves a 100 × 100 photo fitted to 80 × 80 (fit 80 × 80, twice it 160).
    exif.thumbnail = encodeJpeg(quadrants({160, 160}));
    const QByteArray served = withApp1(photo, exifPayload(exif));
    QVERIFY(planOf(served) >= bare + 160 * 160 * 4);
    const ImageLoad load = decode(served, ThumbBox);
    QVERIFY2(load.ok(), qPrintable(load.error));
    QVERIFY(load.fromExifPreview);

    // A progressive 5600 × 5600 "thumbnail" would take 94 MB of coefficients.
    exif.thumbnail =
        withFrameSize(encodeJpeg(quadrants({160, 160}), {TJSAMP_420, 95, true}), 5600, 5600);
    const QByteArray huge = withApp1(photo, exifPayload(exif));
    // Only the head grows, by what the file grew.
    QCOMPARE(planOf(huge) - bare, huge.size() - withApp1(photo, exifPayload({})).size());
    const ImageLoad fromPhoto = decode(huge, ThumbBox);
    QVERIFY2(fromPhoto.ok(), qPrintable(fromPhoto.error));
    QVERIFY(!fromPhoto.fromExifPreview);
}

// A decode whose plan needs more than it may have is refused before it allocates
// anything large, with the reason; at exactly its plan it goes ahead.
void TestJpegDecoder::refusedPastItsCap()
{
    QFETCH_GLOBAL(bool, streamed);
    if (!streamed)
        QSKIP("the plan is read from a file");
    const QByteArray path = store(encodeJpeg(quadrants(QSize(640, 480)), {TJSAMP_444, 90, true}));
    SafeFile file;
    QVERIFY(file.open(path));
    for (const LoadPurpose purpose : {LoadPurpose::Thumbnail, LoadPurpose::Display}) {
        const qint64 plan = jpegDecodeMemory(file, ThumbBox, {purpose});
        // Three components in 4:4:4 with 2 bytes for each coefficient make 6 bytes per pixel,
        // 1843200 in all, which a progressive decode must hold at any scale. A plan below that
        // would have forgotten them.
        QVERIFY(plan > 640 * 480 * 6);
        // The limit is inclusive: exactly the planned amount is enough, and one byte less, below,
        // is refused. The same open file is used for all these calls, so each has to read it from
        // the beginning.
        const ImageLoad within = decodeJpeg(file, ThumbBox, {purpose, JpegChunkBytes, plan});
        QVERIFY2(within.ok(), qPrintable(within.error));
        const ImageLoad past = decodeJpeg(file, ThumbBox, {purpose, JpegChunkBytes, plan - 1});
        QVERIFY(past.image.isNull());
        QVERIFY2(past.error.startsWith(QStringLiteral("画像が大きすぎて読み込めません（640 × 480")),
                 qPrintable(past.error));
    }
}

void TestJpegDecoder::libjpegKeepsToItsPlan_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    // Neither side is a multiple of a block or an MCU, so the plan has to allow for the rounding
    // up that libjpeg does when it allocates.
    const QImage image = texture(QSize(301, 199));
    QTest::newRow("baseline 4:2:0") << encodeJpeg(image, {TJSAMP_420});
    QTest::newRow("baseline 4:4:0") << encodeJpeg(image, {TJSAMP_440});
    QTest::newRow("progressive 4:2:0") << encodeJpeg(image, {TJSAMP_420, 90, true});
    QTest::newRow("progressive 4:4:4") << encodeJpeg(image, {TJSAMP_444, 90, true});
    QTest::newRow("progressive grey")
        << encodeScriptedJpeg(image, {JpegColour::Grey, ScanScript::DcRefined});
    QTest::newRow("Adobe CMYK") << encodeCmykJpeg(image);
    QTest::newRow("progressive Adobe CMYK") << encodeScriptedJpeg(image, {JpegColour::AdobeCmyk});
}

// At every scale and setting libjpeg allocates no more than the reader plans for it, and
// a byte less than it needs fails the decode cleanly as a lack of memory.
void TestJpegDecoder::libjpegKeepsToItsPlan()
{
    QFETCH_GLOBAL(bool, streamed);
    if (streamed)
        QSKIP("the reader plans the same for both inputs");
    QFETCH(QByteArray, jpeg);
    for (const int denominator : {1, 2, 4, 8}) {
        for (const bool fast : {false, true}) {
            // Carries the measured need from the first pass to the second. The ample pass must
            // therefore come first: the starved one sets its limit to one byte below this value.
            qint64 used = 0;
            for (const bool starved : {false, true}) {
                // Each pass needs a new reader, because a decode uses up the input and releases
                // libjpeg's description of the frame. The order of calls is header, scale, plan,
                // limit, decode.
                JpegReader reader(jpeg);
                QVERIFY(reader.readHeader());
                QVERIFY(reader.setScale(denominator, fast));
                // Read before the decode: libjpeg frees the frame's description with it.
                const qint64 planned = reader.plannedMemory();
                const qint64 coefficients = reader.coefficientBytes();
                reader.setMemoryLimit(starved ? used - 1 : planned);
                QImage image(reader.outputSize(), QImage::Format_RGB32);
                const bool decoded = reader.decode(image.bits(), image.bytesPerLine());
                QCOMPARE(decoded, !starved);
                if (!starved) {
                    used = reader.memoryUsed();
                    // The use is bounded from both sides: above by the plan, and below by the
                    // coefficients, which would otherwise have been counted too high.
                    QVERIFY(used <= planned);
                    QVERIFY(used >= coefficients);
                } else {
                    // The failure must be known as a lack of memory and not as damaged data, since
                    // the file itself is intact.
                    QCOMPARE(reader.failure(), JpegReader::Failure::NoMemory);
                }
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestJpegDecoder)
#include "tst_jpegdecoder.moc"
