#include "imaging/bytereader.h"
#include "imaging/jpegbands.h"
#include "imaging/jpegdecoder.h"
#include "imaging/jpegscanmap.h"
#include "imaging/safefile.h"
#include "tests/support/jpegfixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace vuk;
using namespace vuk::test;

namespace {

const QSize ThumbBox(80, 80);

// Takes `runs` runs of bands at once, on the decoding thread, before the decode itself
// starts: the bottom of the picture is then the helper's, the top the decode's own.
class RunsFirst : public JpegBandHelpers
{
public:
    explicit RunsFirst(int runs) : m_runs(runs) {}
    void offer(const std::shared_ptr<JpegBandWork> &work) override
    {
        ++offers;
        for (int i = 0; i < m_runs && work->help(); ++i)
            ++taken;
    }
    int offers = 0;
    int taken = 0;

private:
    int m_runs;
};

// Keeps the work and helps only when asked, after the decode.
class Late : public JpegBandHelpers
{
public:
    void offer(const std::shared_ptr<JpegBandWork> &offered) override { work = offered; }
    std::shared_ptr<JpegBandWork> work;
};

// Threads of their own that take runs while the decode works down from the top.
class Threads : public JpegBandHelpers
{
public:
    explicit Threads(int count) : m_count(count) {}
    ~Threads() override
    {
        for (std::thread &thread : m_threads)
            thread.join();
    }
    void offer(const std::shared_ptr<JpegBandWork> &work) override
    {
        for (int i = 0; i < m_count; ++i)
            m_threads.emplace_back([this, work] {
                while (work->help())
                    ++taken;
            });
    }
    std::atomic<int> taken = 0;

private:
    int m_count;
    std::vector<std::thread> m_threads;
};

// `jpeg` with one more restart marker, in turn, between its last interval and its EOI.
QByteArray withMarkerAtTheEnd(const QByteArray &jpeg)
{
    ByteReader reader(jpeg);
    const JpegScanMap map = mapJpegScans(reader);
    const ByteRange scan = map.scans.value(0).bytes;
    int markers = 0;
    for (qint64 i = scan.begin; i + 1 < scan.end; ++i)
        if (uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) >= 0xD0 && uchar(jpeg[i + 1]) <= 0xD7)
            ++markers;
    QByteArray marker("\xFF");
    marker.append(char(0xD0 + markers % 8));
    return jpeg.left(scan.end) + marker + jpeg.mid(scan.end);
}

// The first restart marker of the scan's second half, renumbered out of turn.
QByteArray withMarkerOutOfTurn(QByteArray jpeg)
{
    for (qsizetype i = jpeg.size() / 2; i + 1 < jpeg.size(); ++i) {
        if (uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) >= 0xD0 && uchar(jpeg[i + 1]) <= 0xD7) {
            jpeg[i + 1] = char(0xD0 + (uchar(jpeg[i + 1]) - 0xD0 + 3) % 8);
            break;
        }
    }
    return jpeg;
}

// Entropy-coded bytes near the end replaced by a run of ones, which no Huffman code is.
QByteArray damagedNearTheEnd(const QByteArray &jpeg)
{
    const qsizetype at = jpeg.size() - 4000;
    qsizetype end = at + 100;
    while (uchar(jpeg[end - 1]) == 0xFF)
        ++end;
    QByteArray ones;
    for (qsizetype i = at; i < end; i += 2)
        ones.append("\xFF\x00", 2);
    return jpeg.left(at) + ones + jpeg.mid(end);
}

ImageLoad decodeWith(const QByteArray &jpeg, const QSize &box, JpegBandHelpers *helpers)
{
    return decodeJpeg(jpeg, box,
                      {LoadPurpose::Thumbnail,
                       JpegChunkBytes,
                       LoadLimits::DefaultMaxMemory,
                       {},
                       {nullptr, helpers}});
}

} // namespace

// A decode whose bands other threads take gives the whole decode's pixels, or its failure.
class TestJpegBands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void bandsChangeNoPixel_data();
    void bandsChangeNoPixel();
    void threadsTakeBandsWhileTheDecodeRuns();
    void damageInABandFailsTheDecode_data();
    void damageInABandFailsTheDecode();
    void streamsWithoutMarkersAreNotShared();
    void aHelperComingLateFindsNothing();

private:
    // Through the entry point of this round: the bytes in memory, or the file streamed.
    ImageLoad decode(const QByteArray &jpeg, const QSize &box, JpegBandHelpers *helpers);

    std::unique_ptr<QTemporaryDir> m_sandbox;
    int m_stored = 0;
};

void TestJpegBands::initTestCase_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::newRow("in memory") << false;
    QTest::newRow("streamed") << true;
}

void TestJpegBands::init()
{
    m_sandbox = std::make_unique<QTemporaryDir>();
    QVERIFY(m_sandbox->isValid());
}

ImageLoad TestJpegBands::decode(const QByteArray &jpeg, const QSize &box, JpegBandHelpers *helpers)
{
    QFETCH_GLOBAL(bool, streamed);
    if (!streamed)
        return decodeWith(jpeg, box, helpers);
    const QString path = m_sandbox->filePath(QStringLiteral("%1.jpg").arg(++m_stored));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size())
        return {QImage(), QSize(), QStringLiteral("cannot write %1").arg(path)};
    out.close();
    SafeFile file;
    if (!file.open(QFile::encodeName(path)))
        return {QImage(), QSize(), file.error()};
    return decodeJpeg(file, box,
                      {LoadPurpose::Thumbnail,
                       JpegChunkBytes,
                       LoadLimits::DefaultMaxMemory,
                       {},
                       {nullptr, helpers}});
}

void TestJpegBands::bandsChangeNoPixel_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("box");
    const ScanScript one = ScanScript::Sequential;
    // Heights that are no multiple of the MCU's: the last band is cut short.
    const QImage wide = texture(QSize(1500, 1003), 5);
    const QImage tall = texture(QSize(800, 1290), 6);
    struct Row
    {
        const char *name;
        QImage image;
        ScriptedJpeg options;
        QSize box;
    };
    const Row rows[] = {
        {"4:2:0, a marker every row, 1/8", wide, {JpegColour::Ycc420, one, 1}, ThumbBox},
        {"4:2:0, every row, 1/2", wide, {JpegColour::Ycc420, one, 1}, QSize(700, 500)},
        {"4:2:0, every row, whole", tall, {JpegColour::Ycc420, one, 1}, QSize(800, 1290)},
        {"4:2:0, every third row", tall, {JpegColour::Ycc420, one, 3}, ThumbBox},
        {"4:2:0, every 10 MCUs", wide, {JpegColour::Ycc420, one, 0, false, 90, 10}, ThumbBox},
        {"4:2:0, every 1.5 rows",
         tall,
         {JpegColour::Ycc420, one, 0, false, 90, 75},
         QSize(200, 200)},
        {"4:2:2, every row", tall, {JpegColour::Ycc422, one, 1}, ThumbBox},
        {"4:4:4, every row", wide, {JpegColour::Ycc444, one, 1}, QSize(400, 300)},
        {"grey, every 2 rows", tall, {JpegColour::Grey, one, 2}, ThumbBox},
        {"Adobe CMYK, every row", wide, {JpegColour::AdobeCmyk, one, 1}, ThumbBox},
    };
    for (const Row &r : rows)
        QTest::newRow(r.name) << encodeScriptedJpeg(r.image, r.options) << r.box;
    QTest::newRow("4:2:0, a marker before the EOI")
        << withMarkerAtTheEnd(encodeScriptedJpeg(wide, {JpegColour::Ycc420, one, 1})) << ThumbBox;
}

// One run of bands, two, and as many as there are: the rows below each cut come from a
// band's own decode.
void TestJpegBands::bandsChangeNoPixel()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, box);
    const ImageLoad whole = decode(jpeg, box, nullptr);
    QVERIFY2(whole.ok(), qPrintable(whole.error));
    for (const int runs : {1, 2, 1000}) {
        RunsFirst helpers(runs);
        const ImageLoad shared = decode(jpeg, box, &helpers);
        QVERIFY2(shared.ok(), qPrintable(shared.error));
        QCOMPARE(helpers.offers, 1);
        QVERIFY2(helpers.taken >= std::min(runs, 2), qPrintable(QString::number(helpers.taken)));
        QCOMPARE(shared.pixelSize, whole.pixelSize);
        QCOMPARE(shared.image, whole.image);
    }
}

void TestJpegBands::threadsTakeBandsWhileTheDecodeRuns()
{
    const QByteArray jpeg = encodeScriptedJpeg(texture(QSize(2400, 1600), 7),
                                               {JpegColour::Ycc420, ScanScript::Sequential, 1});
    const ImageLoad whole = decode(jpeg, ThumbBox, nullptr);
    QVERIFY2(whole.ok(), qPrintable(whole.error));
    int taken = 0;
    for (int round = 0; round < 10; ++round) {
        Threads helpers(3);
        const ImageLoad shared = decode(jpeg, ThumbBox, &helpers);
        QVERIFY2(shared.ok(), qPrintable(shared.error));
        QCOMPARE(shared.image, whole.image);
        taken += helpers.taken;
    }
    QVERIFY(taken > 0);
}

void TestJpegBands::damageInABandFailsTheDecode_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    const QByteArray intact = encodeScriptedJpeg(texture(QSize(1500, 1003), 8),
                                                 {JpegColour::Ycc420, ScanScript::Sequential, 1});
    QTest::newRow("entropy-coded data") << damagedNearTheEnd(intact);
    QTest::newRow("a marker out of turn") << withMarkerOutOfTurn(intact);
    QTest::newRow("cut before the EOI") << intact.left(intact.size() - 2);
    QTest::newRow("cut in the last band") << intact.left(intact.size() - 5000);
}

// What the whole decode refuses, the shared one refuses too, whoever decodes the damage.
void TestJpegBands::damageInABandFailsTheDecode()
{
    QFETCH(QByteArray, jpeg);
    QVERIFY(!decode(jpeg, ThumbBox, nullptr).ok());
    for (const int runs : {1, 1000}) {
        RunsFirst helpers(runs);
        const ImageLoad shared = decode(jpeg, ThumbBox, &helpers);
        QVERIFY(!shared.ok());
        QVERIFY(!shared.error.isEmpty());
    }
}

// Without restart markers, or with the display's settings, the decode is its own.
void TestJpegBands::streamsWithoutMarkersAreNotShared()
{
    const QImage image = texture(QSize(1500, 1003), 9);
    RunsFirst helpers(1000);
    QVERIFY(decode(encodeScriptedJpeg(image, {JpegColour::Ycc420, ScanScript::Sequential}),
                   ThumbBox, &helpers)
                .ok());
    QVERIFY(decode(encodeScriptedJpeg(image, {JpegColour::Ycc420, ScanScript::Simple, 1}), ThumbBox,
                   &helpers)
                .ok());
    QCOMPARE(helpers.offers, 0);
}

// A work outlives its decode in the hands of its helpers; the decode's file and memory do
// not, and are never read after it.
void TestJpegBands::aHelperComingLateFindsNothing()
{
    Late helpers;
    {
        const QByteArray jpeg = encodeScriptedJpeg(texture(QSize(1500, 1003), 10),
                                                   {JpegColour::Ycc420, ScanScript::Sequential, 1});
        QVERIFY(decode(jpeg, ThumbBox, &helpers).ok());
    }
    QVERIFY(helpers.work);
    QVERIFY(!helpers.work->help());
    QCOMPARE(helpers.work->unclaimed(), 0);
}

QTEST_GUILESS_MAIN(TestJpegBands)
#include "tst_jpegbands.moc"
