#include "import/decodepipeline.h"

// Local
#include "tests/support/importfixtures.h"
#include "tests/support/jpegfixtures.h"

// Qt
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

// std
#include <algorithm>
#include <memory>
#include <mutex>

using namespace vuk;

namespace {

const QSize Box(80, 80);

} // namespace

class TestDecodePipeline : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void deliversInListOrder_data();
    void deliversInListOrder();
    void holdsNoMoreThanItsWindow();
    void memoryBudgetLimitsDecodesAtOnce();
    void signalsEachResultOnTheConsumersThread();
    void takeSkipsAheadAndRefusesWhatIsGone();
    void cancelStopsStartingWork();
    void keptCoefficientMemoryChangesNoPixel_data();
    void keptCoefficientMemoryChangesNoPixel();
    void largestStartsFirstOnceTheRestFitsTheWindow_data();
    void largestStartsFirstOnceTheRestFitsTheWindow();
    void idleWorkersTakeBandsOfFewFiles();

private:
    QList<QByteArray> writeImages(int count, QSize size);
    // Progressive photos of noise, each of its own seed, all of `size`.
    QList<QByteArray> writeProgressive(int count, QSize size);
    // Photos of noise with a restart marker after every MCU row.
    QList<QByteArray> writeRestartMarked(int count, QSize size);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDecodePipeline::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QList<QByteArray> TestDecodePipeline::writeImages(int count, QSize size)
{
    const QStringList names =
        test::writeNumberedImages(m_dir->path(), QStringLiteral("img%1.bmp"), count, size);
    QList<QByteArray> paths;
    for (const QString &name : names)
        paths.append(QFile::encodeName(m_dir->filePath(name)));
    return paths;
}

QList<QByteArray> TestDecodePipeline::writeProgressive(int count, QSize size)
{
    QList<QByteArray> paths;
    for (int i = 0; i < count; ++i) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y,
                               qRgb((x * 7 + i * 31) % 256, (y * 5 + i * 17) % 256,
                                    ((x ^ y) * 3 + i * 59) % 256));
        const QString path = m_dir->filePath(QStringLiteral("photo%1.jpg").arg(i));
        if (!test::writeBytes(path, test::encodeScriptedJpeg(image, {})))
            return {};
        paths.append(QFile::encodeName(path));
    }
    return paths;
}

QList<QByteArray> TestDecodePipeline::writeRestartMarked(int count, QSize size)
{
    QList<QByteArray> paths;
    for (int i = 0; i < count; ++i) {
        const QString path = m_dir->filePath(QStringLiteral("marked%1.jpg").arg(i));
        const QByteArray jpeg =
            test::encodeScriptedJpeg(test::texture(size, quint32(i + 1)),
                                     {test::JpegColour::Ycc420, test::ScanScript::Sequential, 1});
        if (!test::writeBytes(path, jpeg))
            return {};
        paths.append(QFile::encodeName(path));
    }
    return paths;
}

void TestDecodePipeline::deliversInListOrder_data()
{
    QTest::addColumn<int>("jobs");
    QTest::newRow("one worker") << 1;
    QTest::newRow("three workers") << 3;
    QTest::newRow("every core") << QThread::idealThreadCount();
    QTest::newRow("more workers than cores") << 2 * QThread::idealThreadCount();
}

// Small images decode far faster than they are taken in turn, so workers finish out of
// order all the time; the consumer must still see file i as result i.
void TestDecodePipeline::deliversInListOrder()
{
    QFETCH(int, jobs);
    const QList<QByteArray> paths = writeImages(300, QSize(160, 100));
    QCOMPARE(paths.size(), 300);

    DecodePipeline pipeline(paths, Box, jobs);
    QCOMPARE(pipeline.jobs(), jobs);
    for (int i = 0; i < paths.size(); ++i) {
        QCOMPARE(pipeline.nextIndex(), i);
        const ImageLoad load = pipeline.next();
        QVERIFY2(load.ok(), qPrintable(load.error));
        QCOMPARE(load.pixelSize, QSize(160, 100));
        QCOMPARE(load.image.size(), QSize(80, 50));
        QCOMPARE(test::pixelAt(load.image, 40, 25), test::indexColour(i));
    }
    QVERIFY(pipeline.peakHeldCount() <= pipeline.window());
    QCOMPARE(pipeline.heldCount(), 0);
}

void TestDecodePipeline::holdsNoMoreThanItsWindow()
{
    const QList<QByteArray> paths = writeImages(40, QSize(16, 16));
    DecodePipeline pipeline(paths, Box, 2);
    QCOMPARE(pipeline.window(), 4);

    // Nobody takes anything: the workers fill the window and then stop.
    for (int i = 0; i < 4; ++i)
        QTRY_VERIFY(pipeline.isReady(i));
    QTest::qWait(100);
    QCOMPARE(pipeline.startedCount(), 4);
    QCOMPARE(pipeline.heldCount(), 4);
    QVERIFY(!pipeline.isReady(4));

    // Each result taken lets exactly one more start.
    QVERIFY(pipeline.next().ok());
    QTRY_VERIFY(pipeline.isReady(4));
    QTest::qWait(50);
    QCOMPARE(pipeline.startedCount(), 5);
    QVERIFY(!pipeline.isReady(5));

    while (pipeline.nextIndex() < pipeline.count())
        QVERIFY(pipeline.next().ok());
    QCOMPARE(pipeline.startedCount(), 40);
    QCOMPARE(pipeline.peakHeldCount(), 4);
}

// A budget below a single file's needs lets one decode run at a time, still in order.
void TestDecodePipeline::memoryBudgetLimitsDecodesAtOnce()
{
    const QList<QByteArray> paths = writeImages(24, QSize(200, 200));
    DecodePipeline pipeline(paths, Box, 4, 1000);
    for (int i = 0; i < paths.size(); ++i) {
        const ImageLoad load = pipeline.next();
        QVERIFY2(load.ok(), qPrintable(load.error));
        QCOMPARE(test::pixelAt(load.image, 0, 0), test::indexColour(i));
    }
    QCOMPARE(pipeline.peakDecodingCount(), 1);
}

// The window import waits this way on the GUI thread: it checks isReady and otherwise
// runs the event loop until the signal for that index arrives, never blocking in take.
void TestDecodePipeline::signalsEachResultOnTheConsumersThread()
{
    const QList<QByteArray> paths = writeImages(30, QSize(20, 20));
    DecodePipeline pipeline(paths, Box, 4);
    QList<int> signalled;
    QSet<QThread *> deliveredOn;
    QObject receiver; // declared last: its queued calls go with it, before the lists
    connect(&pipeline, &DecodePipeline::resultReady, &receiver, [&](int index) {
        signalled.append(index);
        deliveredOn.insert(QThread::currentThread());
    });

    for (int i = 0; i < paths.size(); ++i) {
        if (!pipeline.isReady(i)) {
            QEventLoop loop;
            connect(&pipeline, &DecodePipeline::resultReady, &loop, [&](int index) {
                if (index == i)
                    loop.quit();
            });
            QTimer::singleShot(10000, &loop, [&] { loop.exit(1); });
            if (!pipeline.isReady(i))
                QCOMPARE(loop.exec(), 0);
        }
        const ImageLoad load = pipeline.take(i);
        QVERIFY2(load.ok(), qPrintable(load.error));
        QCOMPARE(test::pixelAt(load.image, 0, 0), test::indexColour(i));
    }
    // Results of the first window may come before the connection; every later one starts
    // only once a result has been taken, and is signalled exactly once.
    const auto laterSignalledOnce = [&] {
        for (int i = pipeline.window(); i < paths.size(); ++i)
            if (signalled.count(i) != 1)
                return false;
        return true;
    };
    QTRY_VERIFY(laterSignalledOnce());
    QTest::qWait(20);
    QVERIFY(laterSignalledOnce());
    QCOMPARE(deliveredOn, QSet<QThread *>{QThread::currentThread()});
}

void TestDecodePipeline::takeSkipsAheadAndRefusesWhatIsGone()
{
    const QList<QByteArray> paths = writeImages(12, QSize(10, 10));
    DecodePipeline pipeline(paths, Box, 2);

    const ImageLoad fifth = pipeline.take(5);
    QVERIFY2(fifth.ok(), qPrintable(fifth.error));
    QCOMPARE(test::pixelAt(fifth.image, 0, 0), test::indexColour(5));
    QCOMPARE(pipeline.nextIndex(), 6);

    QVERIFY(!pipeline.take(2).ok());  // skipped
    QVERIFY(!pipeline.take(5).ok());  // taken already
    QVERIFY(!pipeline.take(12).ok()); // past the end
    QVERIFY(!pipeline.take(-1).ok());
    const ImageLoad sixth = pipeline.next();
    QVERIFY2(sixth.ok(), qPrintable(sixth.error));
    QCOMPARE(test::pixelAt(sixth.image, 0, 0), test::indexColour(6));
}

void TestDecodePipeline::cancelStopsStartingWork()
{
    const QList<QByteArray> paths = writeImages(200, QSize(300, 200));
    auto pipeline = std::make_unique<DecodePipeline>(paths, Box, 2);
    for (int i = 0; i < 3; ++i)
        QVERIFY(pipeline->next().ok());

    pipeline->cancel();
    const int started = pipeline->startedCount();
    QVERIFY(pipeline->isCancelled());
    QVERIFY(started <= 3 + pipeline->window());
    const ImageLoad afterCancel = pipeline->next();
    QVERIFY(!afterCancel.ok());
    QVERIFY(!afterCancel.error.isEmpty());
    QTest::qWait(100);
    QCOMPARE(pipeline->startedCount(), started);
    pipeline.reset(); // waits for the decodes that were running
}

void TestDecodePipeline::keptCoefficientMemoryChangesNoPixel_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<bool>("oneAtATime");
    QTest::newRow("four at once") << 4 << false;
    QTest::newRow("one at a time") << 3 << true;
    QTest::newRow("every core") << QThread::idealThreadCount() << false;
}

// Progressive photos of one size: later decodes are given the coefficient memory of
// earlier ones, on whichever worker, and every result is that of a decode on its own.
void TestDecodePipeline::keptCoefficientMemoryChangesNoPixel()
{
    QFETCH(int, jobs);
    QFETCH(bool, oneAtATime);
    const QList<QByteArray> paths = writeProgressive(24, QSize(640, 480));
    QCOMPARE(paths.size(), 24);
    // Room for one decode and the memory kept beside it, not for two decodes.
    const LoadPlan plan = planThumbnailLoad(paths[0], Box);
    QVERIFY(plan.blockBytes > 0);
    const qint64 budget = oneAtATime ? plan.memory * 3 / 2 : 0;
    DecodePipeline pipeline(paths, Box, jobs, budget);
    for (int i = 0; i < paths.size(); ++i) {
        const ImageLoad load = pipeline.next();
        QVERIFY2(load.ok(), qPrintable(load.error));
        QCOMPARE(load.image, loadImage(paths[i], Box).image);
    }
    QVERIFY(pipeline.reusedBlockCount() >= paths.size() - pipeline.peakDecodingCount() - 1);
    if (oneAtATime)
        QCOMPARE(pipeline.peakDecodingCount(), 1);
}

void TestDecodePipeline::largestStartsFirstOnceTheRestFitsTheWindow_data()
{
    QTest::addColumn<QList<int>>("sides");
    QTest::addColumn<QList<int>>("decoded");
    QTest::newRow("the larger of two first") << QList<int>{100, 600} << QList<int>{1, 0};
    QTest::newRow("of three, in list order while the window holds two")
        << QList<int>{100, 600, 100} << QList<int>{0, 1, 2};
}

// One worker, whose window is two files: the order of the signals is the order in which
// it decodes.
void TestDecodePipeline::largestStartsFirstOnceTheRestFitsTheWindow()
{
    QFETCH(QList<int>, sides);
    QFETCH(QList<int>, decoded);
    QList<QByteArray> paths;
    for (int i = 0; i < sides.size(); ++i) {
        const QString path = m_dir->filePath(QStringLiteral("side%1.bmp").arg(i));
        QVERIFY(test::writeFilledImage(path, QSize(sides[i], sides[i]), test::indexColour(i)));
        paths.append(QFile::encodeName(path));
    }
    auto pipeline = std::make_unique<DecodePipeline>(paths, Box, 1);
    std::mutex mutex;
    QList<int> order;
    connect(
        pipeline.get(), &DecodePipeline::resultReady, this,
        [&](int index) {
            std::lock_guard lock(mutex);
            order.append(index);
        },
        Qt::DirectConnection);
    // Nothing is taken until the window is full.
    for (int i = 0; i < std::min(pipeline->window(), int(paths.size())); ++i)
        QTRY_VERIFY(pipeline->isReady(i));
    for (int i = 0; i < paths.size(); ++i) {
        const ImageLoad load = pipeline->next();
        QVERIFY2(load.ok(), qPrintable(load.error));
        QCOMPARE(test::pixelAt(load.image, 0, 0), test::indexColour(i));
    }
    pipeline.reset(); // the last signal may come after the last result was taken
    std::lock_guard lock(mutex);
    QCOMPARE(order, decoded);
}

// Two photos with restart markers and a worker per core: the idle workers decode bands of
// them, and each thumbnail is that of a decode on its own.
void TestDecodePipeline::idleWorkersTakeBandsOfFewFiles()
{
    const QList<QByteArray> paths = writeRestartMarked(2, QSize(1600, 1200));
    QCOMPARE(paths.size(), 2);
    int helped = 0;
    for (int round = 0; round < 5; ++round) {
        DecodePipeline pipeline(paths, Box, 6);
        for (int i = 0; i < paths.size(); ++i) {
            const ImageLoad load = pipeline.next();
            QVERIFY2(load.ok(), qPrintable(load.error));
            QCOMPARE(load.image, loadImage(paths[i], Box).image);
        }
        helped += pipeline.helpedRunCount();
    }
    QVERIFY(helped > 0);
}

QTEST_GUILESS_MAIN(TestDecodePipeline)
#include "tst_decodepipeline.moc"
