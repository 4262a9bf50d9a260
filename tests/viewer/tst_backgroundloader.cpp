#include "viewer/backgroundloader.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <mutex>
#include <semaphore>

using namespace vuk;

namespace {

// What the reader was asked for, in order, from whichever thread asked.
struct Asked
{
    std::mutex mutex;
    QList<int> indices;

    void add(int i)
    {
        const std::lock_guard lock(mutex);
        indices.append(i);
    }
    QList<int> all()
    {
        const std::lock_guard lock(mutex);
        return indices;
    }
};

ViewerRequest requestFor(int16_t i)
{
    return {i, QStringLiteral("img%1.bmp").arg(i), {}, QSize(800, 600)};
}

QList<int> finishedIndices(const QSignalSpy &spy)
{
    QList<int> indices;
    for (const QList<QVariant> &arguments : spy)
        indices.append(arguments.at(0).value<ViewerRequest>().index);
    return indices;
}

} // namespace

class TestBackgroundLoader : public QObject
{
    Q_OBJECT

private slots:
    void newerRequestReplacesTheWaitingOne();
};

// Keys pressed while a read runs: only the last of the requests made meanwhile is read
// when it ends, and the requests after that are read in turn.
void TestBackgroundLoader::newerRequestReplacesTheWaitingOne()
{
    auto asked = std::make_shared<Asked>();
    auto firstAnswers = std::make_shared<std::binary_semaphore>(0);
    BackgroundLoader loader([asked, firstAnswers](const ViewerRequest &request) {
        asked->add(request.index);
        if (request.index == 0)
            firstAnswers->acquire();
        return ImageLoad{QImage(), QSize(), QStringLiteral("read %1").arg(request.index)};
    });
    QSignalSpy finished(&loader, &BackgroundLoader::finished);

    loader.request(requestFor(0));
    for (int16_t i = 1; i <= 3; ++i)
        loader.request(requestFor(i));
    firstAnswers->release();
    QTRY_COMPARE(finished.size(), 2);
    // A request after those: had 1 or 2 been kept, they would be read before it.
    loader.request(requestFor(4));
    QTRY_COMPARE(finished.size(), 3);

    QCOMPARE(finishedIndices(finished), QList<int>({0, 3, 4}));
    QCOMPARE(asked->all(), QList<int>({0, 3, 4}));
    QCOMPARE(finished.at(1).at(1).value<ImageLoad>().error, QStringLiteral("read 3"));
}

QTEST_GUILESS_MAIN(TestBackgroundLoader)
#include "tst_backgroundloader.moc"
