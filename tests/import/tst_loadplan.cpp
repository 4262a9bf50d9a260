#include "imaging/jpegdecoder.h"
#include "imaging/safefile.h"
#include "import/decodepipeline.h"
#include "import/loadplan.h"
#include "import/memorybudget.h"
#include "tests/support/bmpfixtures.h"
#include "tests/support/jpegfixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <turbojpeg.h>

#include <memory>

using namespace vuk;
using namespace vuk::test;

namespace {

const QSize ThumbBox(80, 80);

} // namespace

class TestLoadPlan : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void jpegMemory_data();
    void jpegMemory();
    void rleBmpPlannedRowByRow();

private:
    // The data as a file of its own in the sandbox.
    QByteArray store(const QByteArray &data);

    std::unique_ptr<QTemporaryDir> m_sandbox;
};

void TestLoadPlan::init()
{
    m_sandbox = std::make_unique<QTemporaryDir>();
    QVERIFY(m_sandbox->isValid());
}

QByteArray TestLoadPlan::store(const QByteArray &data)
{
    const QString path = m_sandbox->filePath(QStringLiteral("photo.jpg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    return QFile::encodeName(path);
}

void TestLoadPlan::jpegMemory_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<LoadPurpose>("purpose");
    QTest::addColumn<qint64>("atLeast");
    QTest::addColumn<qint64>("atMost");

    // Only the headers are read: a small picture claiming 24 megapixels will do.
    const QByteArray small = encodeJpeg(quadrants(QSize(64, 48)), {TJSAMP_420});
    const QByteArray progressive = encodeJpeg(quadrants(QSize(64, 48)), {TJSAMP_420, 95, true});
    const LoadPurpose thumb = LoadPurpose::Thumbnail, display = LoadPurpose::Display;
    const qint64 perDecode = MinMemoryBudget / 16;
    const qint64 megabyte = qint64(1) << 20;
    // 1/8 gives 750 × 500; sixteen such decodes must fit the pipeline's budget together.
    QTest::newRow("24 megapixels for a thumbnail") << withFrameSize(small, 6000, 4000) << ThumbBox
                                                   << thumb << qint64(750 * 500 * 4) << perDecode;
    QTest::newRow("24 megapixels at full size")
        << withFrameSize(small, 6000, 4000) << QSize() << thumb << qint64(6000) * 4000 * 4
        << qint64(6000) * 4000 * 4 + 4 * megabyte;
    // At 1/2 for 1620 × 1080: 3000 × 2000, then the fit.
    QTest::newRow("24 megapixels for display")
        << withFrameSize(small, 6000, 4000) << QSize(1620, 1080) << display
        << qint64(3000 * 2000 + 1620 * 1080) * 4
        << qint64(3000 * 2000 + 1620 * 1080) * 4 + 4 * megabyte;
    // All coefficients of 4:2:0 are kept: 1.5 samples a pixel, 2 bytes each.
    QTest::newRow("24 megapixels progressive for a thumbnail")
        << withFrameSize(progressive, 6000, 4000) << ThumbBox << thumb << qint64(6000) * 4000 * 3
        << qint64(6000) * 4000 * 3 + 4 * megabyte;
    // 4:4:4 keeps 3 samples a pixel: 216 MB, within what one decode may plan.
    const QByteArray full = encodeJpeg(quadrants(QSize(64, 48)), {TJSAMP_444, 95, true});
    QTest::newRow("36 megapixels 4:4:4 progressive for a thumbnail")
        << withFrameSize(full, 7360, 4912) << ThumbBox << thumb << qint64(7360) * 4912 * 6
        << LoadLimits::DefaultMaxMemory;
    QTest::newRow("36 megapixels 4:4:4 progressive for display")
        << withFrameSize(full, 7360, 4912) << QSize(1920, 1080) << display
        << qint64(7360) * 4912 * 6 << LoadLimits::DefaultMaxMemory;
    // Grey, arithmetic coded: 206 bytes that would hold 968 MB of coefficients.
    const QByteArray arithmetic =
        withFrameSize(encodeScriptedJpeg(quadrants(QSize(16, 16)),
                                         {JpegColour::Grey, ScanScript::Simple, 0, true}),
                      22000, 22000);
    QTest::newRow("22000 x 22000 arithmetic progressive")
        << arithmetic << ThumbBox << thumb << qint64(22000) * 22000 * 2
        << qint64(22000) * 22000 * 2 + qint64(2750) * 2750 * 4 + 4 * megabyte;
    QTest::newRow("not a JPEG") << QByteArray(5000, 'x') << ThumbBox << thumb << qint64(0)
                                << qint64(0);
}

// The plan the decoding pipeline budgets by, and the decode keeps to: what the decode
// really holds, without the compressed file.
void TestLoadPlan::jpegMemory()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, box);
    QFETCH(LoadPurpose, purpose);
    QFETCH(qint64, atLeast);
    QFETCH(qint64, atMost);

    const QByteArray path = store(jpeg);
    SafeFile file;
    QVERIFY(file.open(path));
    const qint64 memory = jpegDecodeMemory(file, box, {purpose});
    QVERIFY2(memory >= atLeast && memory <= atMost, qPrintable(QString::number(memory)));
    if (box == ThumbBox && purpose == LoadPurpose::Thumbnail) {
        // Past the cap, the pipeline budgets nothing: the decode is refused at once.
        const qint64 planned = memory > LoadLimits::DefaultMaxMemory ? 0 : memory;
        QCOMPARE(planThumbnailLoad(path).memory, planned);
        if (memory > LoadLimits::DefaultMaxMemory) {
            const ImageLoad load = decodeJpeg(file, box);
            QVERIFY2(load.error.startsWith(QStringLiteral("画像が大きすぎて読み込めません")),
                     qPrintable(load.error));
        }
    }
}

// 8192 × 8192 in 1,080 bytes, the end-of-bitmap code alone: planned as the few megabytes
// of a load row by row, not the 256 MB of its pixels, and loaded within that plan.
void TestLoadPlan::rleBmpPlannedRowByRow()
{
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.append(qRgb(i, i, i));
    const QByteArray path = store(test::rle8Bmp(8192, 8192, palette, QByteArray("\x00\x01", 2)));
    const LoadPlan plan = planThumbnailLoad(path);
    QVERIFY2(plan.memory < 8 << 20, qPrintable(QString::number(plan.memory)));
    const ImageLoad load = loadImage(path, ThumbBox, plan.limits);
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.image.size(), QSize(80, 80));
}

QTEST_GUILESS_MAIN(TestLoadPlan)
#include "tst_loadplan.moc"
