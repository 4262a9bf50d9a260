#include "viewer/backgroundloader.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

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
    return {i, QStringLiteral("img%1.bmp").arg(i), {}, QSize(800, 600), {}};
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
    void decodedComesBeforeTheResult();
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

// A read whose picture has been decoded says so before its result, on the loader's thread,
// and takes the box that its fit holds by then; a read without a fit says nothing.
void TestBackgroundLoader::decodedComesBeforeTheResult()
{
    auto fitted = std::make_shared<std::binary_semaphore>(0);
    BackgroundLoader loader([fitted](const ViewerRequest &request) {
        const QSize box = request.fit ? request.fit->decoded() : request.box;
        if (request.fit)
            fitted->acquire();
        return ImageLoad{QImage(box, QImage::Format_RGB32), box, {}};
    });
    QList<QString> order;
    connect(&loader, &BackgroundLoader::decoded, this, [&](int16_t index) {
        QCOMPARE(QThread::currentThread(), thread());
        order.append(QStringLiteral("decoded %1").arg(index));
    });
    connect(&loader, &BackgroundLoader::finished, this,
            [&](const ViewerRequest &request, const ImageLoad &image) {
                order.append(QStringLiteral("finished %1 %2x%3")
                                 .arg(request.index)
                                 .arg(image.pixelSize.width())
                                 .arg(image.pixelSize.height()));
            });

    ViewerRequest withFit = requestFor(5);
    withFit.fit = std::make_shared<ViewerFit>(QSize(800, 600));
    withFit.fit->setBox(QSize(780, 570)); // the window's frame learned meanwhile
    loader.request(withFit);
    QTRY_COMPARE(order, QList<QString>{"decoded 5"});
    fitted->release();
    QTRY_COMPARE(order, QList<QString>({"decoded 5", "finished 5 780x570"}));

    loader.request(requestFor(6));
    QTRY_COMPARE(order.size(), 3);
    QCOMPARE(order.last(), QStringLiteral("finished 6 800x600"));
}

QTEST_GUILESS_MAIN(TestBackgroundLoader)
#include "tst_backgroundloader.moc"
