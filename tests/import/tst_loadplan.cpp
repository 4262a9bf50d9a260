#include "imaging/jpegdecoder.h"
#include "imaging/safefile.h"
#include "import/decodepipeline.h"
#include "import/loadplan.h"
#include "tests/support/jpegfixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <turbojpeg.h>

#include <memory>

using namespace vuk;
using namespace vuk::jpegfixtures;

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
    QTest::addColumn<qint64>("atLeast");
    QTest::addColumn<qint64>("atMost");

    // Only the header is read: a small picture claiming 24 megapixels will do.
    const QByteArray small = encodeJpeg(quadrants(QSize(64, 48)), {TJSAMP_420});
    const QByteArray progressive = encodeJpeg(quadrants(QSize(64, 48)), {TJSAMP_420, 95, true});
    const qint64 perDecode = DecodePipeline::DefaultMemoryBudget / 16;
    // 1/8 gives 750 × 500; sixteen such decodes must fit the pipeline's budget together.
    QTest::newRow("24 megapixels for a thumbnail")
        << withFrameSize(small, 6000, 4000) << ThumbBox << qint64(750 * 500 * 4) << perDecode;
    QTest::newRow("24 megapixels at full size")
        << withFrameSize(small, 6000, 4000) << QSize() << qint64(6000) * 4000 * 4
        << qint64(6000) * 4000 * 4 * 3;
    // All coefficients of 4:2:0 are kept: 1.5 samples a pixel, 2 bytes each.
    QTest::newRow("24 megapixels progressive for a thumbnail")
        << withFrameSize(progressive, 6000, 4000) << ThumbBox << qint64(6000) * 4000 * 3
        << qint64(6000) * 4000 * 4;
    QTest::newRow("not a JPEG") << QByteArray(5000, 'x') << ThumbBox << qint64(0) << qint64(0);
}

// The estimate the decoding pipeline budgets by: what the decode really holds, without
// the compressed file.
void TestLoadPlan::jpegMemory()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, box);
    QFETCH(qint64, atLeast);
    QFETCH(qint64, atMost);

    const QByteArray path = store(jpeg);
    SafeFile file;
    QVERIFY(file.open(path));
    const qint64 memory = jpegDecodeMemory(file, box);
    QVERIFY2(memory >= atLeast && memory <= atMost, qPrintable(QString::number(memory)));
    if (box == ThumbBox)
        QCOMPARE(planThumbnailLoad(path).memory, memory);
}

QTEST_GUILESS_MAIN(TestLoadPlan)
#include "tst_loadplan.moc"
