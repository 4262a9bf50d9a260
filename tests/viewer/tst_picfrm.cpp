#include "core/recordedpath.h"
#include "core/sengen.h"
#include "tests/support/importfixtures.h"
#include "tests/support/jpegfixtures.h"
#include "tests/support/rawnames.h"
#include "tests/viewer/modalwatch.h"
#include "viewer/imagecontrol.h"
#include "viewer/picfrm.h"

#include <QDir>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <atomic>
#include <semaphore>
#include <sys/stat.h>
#include <unistd.h>

using namespace vuk;

namespace {

// Album image i is img<i>.bmp, filled with test::indexColour(i).
QColor colourOf(int i)
{
    return test::indexColour(i);
}

// Whether two colours agree within what a JPEG of one colour changes.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 &&
           qAbs(a.blue() - b.blue()) <= 3;
}

// The colour in the middle of what the viewer draws.
QColor shownColour(const PicFrm &viewer)
{
    const QImage shown = viewer.ORGPic()->imgEdit().shownImage();
    return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

// Waits, inside the viewer's loop, until it shows album image i.
bool waitForImage(const PicFrm &viewer, int i)
{
    return QTest::qWaitFor([&] { return viewer.shownIndex() == i; }, 2000);
}

// What a viewer went through: whether it was shown, and for each paint of the window or of
// its imaging control, whether the picture was there to be drawn.
class ViewerEvents : public QObject
{
public:
    explicit ViewerEvents(PicFrm &viewer) : m_viewer(viewer)
    {
        viewer.installEventFilter(this);
        viewer.ORGPic()->installEventFilter(this);
    }

    bool shown = false;
    bool shownBeforeThePicture = false;
    QList<bool> paintsWithThePicture;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool picture = m_viewer.ORGPic()->hasImage();
        if (watched == &m_viewer && event->type() == QEvent::Show) {
            shown = true;
            shownBeforeThePicture = !picture;
        }
        if (event->type() == QEvent::Paint)
            paintsWithThePicture.append(picture);
        return false;
    }

private:
    PicFrm &m_viewer;
};

// The viewer's own reader, held back until `answer` is released: a file on a disc that
// does not answer.
ViewerReader readerHeldBy(std::shared_ptr<std::binary_semaphore> answer)
{
    return [answer](const ViewerRequest &request) {
        answer->acquire();
        return readViewerImage(request);
    };
}

} // namespace

class TestPicFrm : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void opensCoveringTheScreen_data();
    void opensCoveringTheScreen();
    void fitKeepsProportionsAndFirstSize_data();
    void fitKeepsProportionsAndFirstSize();
    void previousAndNextStopAtTheEnds();
    void escapeCloses();
    void unreadablePathGivesMessageAndNoViewer_data();
    void unreadablePathGivesMessageAndNoViewer();
    void windowDrawsNothingBeforeItsPicture_data();
    void windowDrawsNothingBeforeItsPicture();
    void showsTheFileAsItIsNow();
    void findsTheFileBesideTheRecord();
    void findsTheFileBesideARecordWhoseFolderIsNoText();
    void unreadableNextImageKeepsTheViewer();
    void slowFileLeavesTheWindowResponsive();
    void slowFailureClosesTheViewer();
    void fitFollowsTheWindowUntilTheImageIsDrawn_data();
    void fitFollowsTheWindowUntilTheImageIsDrawn();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Album entry i: `name` at `file`.
    void setEntry(int i, const QString &name, const QString &file, QSize size = {40, 30});
    // An album of `count` BMPs of `size`, image i in colourOf(i).
    void writeAlbum(int count, QSize size = {40, 30});
    // The colour that the viewer shows for album image i, opened on it; none when a message
    // came instead.
    QColor colourViewed(int i);

    std::unique_ptr<QTemporaryDir> m_dir;
    Sengen m_sengen;
};

void TestPicFrm::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_sengen = Sengen();
    m_sengen.ColorBits = 24;
}

void TestPicFrm::setEntry(int i, const QString &name, const QString &file, QSize size)
{
    m_sengen.Album.FileName[i] = name;
    m_sengen.Album.FilePath[i] = file;
    m_sengen.Album.ImgSize[i] = {int16_t(size.width()), int16_t(size.height())};
    m_sengen.Album.ImgCount = int16_t(std::max<int>(m_sengen.Album.ImgCount, i + 1));
}

void TestPicFrm::writeAlbum(int count, QSize size)
{
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("img%1.bmp").arg(i);
        QVERIFY(test::writeFilledImage(path(name), size, colourOf(i)));
        setEntry(i, name, path(name), size);
    }
}

QColor TestPicFrm::colourViewed(int i)
{
    test::ModalWatch watch;
    QColor shown;
    watch.onViewer = [&](PicFrm &viewer) {
        if (waitForImage(viewer, i))
            shown = shownColour(viewer);
    };
    PicFrm viewer(m_sengen);
    viewer.view(int16_t(i));
    return watch.messages.isEmpty() ? shown : QColor();
}

void TestPicFrm::opensCoveringTheScreen_data()
{
    QTest::addColumn<int>("colorBits");
    QTest::newRow("8 bits") << 8;
    QTest::newRow("16 bits") << 16;
    QTest::newRow("24 bits") << 24;
}

// The opening: outer frame on the whole screen, not maximized; the caption is the file name
// alone; `ORGPic` over the client area; modal and without owner; the image in its own
// colours whatever the screen's depth.
void TestPicFrm::opensCoveringTheScreen()
{
    QFETCH(int, colorBits);
    writeAlbum(3);
    m_sengen.ColorBits = int16_t(colorBits);

    test::ModalWatch watch;
    bool seen = false;
    watch.onViewer = [&](PicFrm &viewer) {
        QVERIFY(waitForImage(viewer, 2));
        seen = true;
        const QRect screen = viewer.screen()->geometry();
        QCOMPARE(viewer.frameGeometry(), screen);
        QVERIFY(!viewer.isMaximized());
        QCOMPARE(viewer.windowTitle(), QStringLiteral("img2.bmp"));
        QCOMPARE(viewer.ORGPic()->geometry(), viewer.rect());
        QCOMPARE(viewer.windowModality(), Qt::ApplicationModal);
        QCOMPARE(viewer.parentWidget(), nullptr);
        QCOMPARE(shownColour(viewer), colourOf(2));
    };
    PicFrm viewer(m_sengen);
    viewer.view(2);
    QVERIFY(seen);
    QVERIFY(watch.messages.isEmpty());
}

void TestPicFrm::fitKeepsProportionsAndFirstSize_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QString>("name");
    QTest::newRow("wide BMP") << QSize(1600, 400) << "wide.bmp";
    QTest::newRow("tall JPEG") << QSize(300, 1200) << "tall.jpg";
    QTest::newRow("small, not enlarged") << QSize(200, 100) << "small.bmp";
}

void TestPicFrm::fitKeepsProportionsAndFirstSize()
{
    QFETCH(QSize, image);
    QFETCH(QString, name);
    QVERIFY(test::writeFilledImage(path(name), image, Qt::red));
    setEntry(0, name, path(name), image);

    test::ModalWatch watch;
    watch.onViewer = [&](PicFrm &viewer) {
        QVERIFY(waitForImage(viewer, 0));
        const QSize client = viewer.rect().size();
        const QSize fitted = image.scaled(client, Qt::KeepAspectRatio).boundedTo(image);
        const QImage shown = viewer.ORGPic()->imgEdit().shownImage();
        QVERIFY(qAbs(shown.width() - fitted.width()) <= 1);
        QVERIFY(qAbs(shown.height() - fitted.height()) <= 1);
        QVERIFY(shown.width() == client.width() || shown.height() == client.height() ||
                shown.size() == image);
        // Drawn in the middle of the control.
        const QImage grabbed = viewer.ORGPic()->grab().toImage();
        QVERIFY(near(grabbed.pixelColor(viewer.ORGPic()->rect().center()), Qt::red));

        // Resizing the window leaves the control and the image as they were.
        const QRect control = viewer.ORGPic()->geometry();
        viewer.resize(client / 2);
        QTest::qWait(20);
        viewer.showMaximized();
        QTest::qWait(20);
        viewer.showNormal();
        QTest::qWait(20);
        QCOMPARE(viewer.ORGPic()->geometry(), control);
        QCOMPARE(viewer.ORGPic()->imgEdit().shownImage().size(), shown.size());
    };
    PicFrm viewer(m_sengen);
    viewer.view(0);
    QCOMPARE(watch.viewerCaptions, QStringList{name});
}

void TestPicFrm::previousAndNextStopAtTheEnds()
{
    writeAlbum(3);
    test::ModalWatch watch;
    QList<int> seen;
    QStringList captions;
    watch.onViewer = [&](PicFrm &viewer) {
        QVERIFY(waitForImage(viewer, 0));
        // Before the first image, after the last one: nothing happens.
        const std::pair<Qt::Key, int> steps[] = {
            {Qt::Key_Left, 0},  {Qt::Key_PageUp, 0}, {Qt::Key_Right, 1}, {Qt::Key_PageDown, 2},
            {Qt::Key_Right, 2}, {Qt::Key_PageUp, 1}, {Qt::Key_Left, 0},
        };
        for (const auto &[key, expected] : steps) {
            QTest::keyClick(&viewer, key);
            if (!waitForImage(viewer, expected))
                break;
            QTest::qWait(10);
            seen.append(viewer.shownIndex());
            captions.append(viewer.windowTitle());
            if (shownColour(viewer) != colourOf(expected))
                seen.append(-1);
        }
    };
    PicFrm viewer(m_sengen);
    viewer.view(0);
    QCOMPARE(seen, QList<int>({0, 0, 1, 2, 2, 1, 0}));
    QCOMPARE(captions, QStringList({"img0.bmp", "img0.bmp", "img1.bmp", "img2.bmp", "img2.bmp",
                                    "img1.bmp", "img0.bmp"}));
}

void TestPicFrm::escapeCloses()
{
    writeAlbum(1);
    test::ModalWatch watch;
    bool pressed = false;
    watch.onViewer = [&](PicFrm &viewer) {
        QVERIFY(waitForImage(viewer, 0));
        QTest::keyClick(&viewer, Qt::Key_Escape);
        // Closed by Escape, not by the watch.
        pressed = !viewer.isVisible();
    };
    PicFrm viewer(m_sengen);
    viewer.view(0);
    QVERIFY(pressed);
    QVERIFY(!viewer.isVisible());
}

void TestPicFrm::unreadablePathGivesMessageAndNoViewer_data()
{
    QTest::addColumn<QString>("recorded"); // "@" stands for the sandbox
    QTest::addColumn<QString>("reason");
    QTest::newRow("deleted") << "@/gone.bmp"
                             << "ファイルが見つかりません";
    QTest::newRow("disc gone") << "/media/nodisc/DCIM/a.jpg"
                               << "ファイルが見つかりません";
    QTest::newRow("windows path, nothing beside") << "C:\\p\\a.bmp"
                                                  << "ファイルが見つかりません";
    QTest::newRow("folder") << "@/folder.jpg"
                            << "フォルダーです";
    QTest::newRow("fifo") << "@/fifo.jpg"
                          << "通常のファイルではありません";
    QTest::newRow("device") << "/dev/zero"
                            << "通常のファイルではありません";
    QTest::newRow("not an image") << "@/text.jpg"
                                  << "BMP でも JPEG でもありません";
    QTest::newRow("JPEG header cut") << "@/header.jpg"
                                     << "";
    QTest::newRow("cut short") << "@/cut.jpg"
                               << "";
    QTest::newRow("progressive, cut in its scans") << "@/cutprogressive.jpg"
                                                   << "";
    QTest::newRow("BMP cut in its pixels") << "@/cut.bmp"
                                           << "";
    // Its EXIF preview would make a thumbnail, but the photo holds no picture.
    QTest::newRow("no picture behind a preview") << "@/nodata.jpg"
                                                 << "ファイルが途中で切れています";
}

void TestPicFrm::unreadablePathGivesMessageAndNoViewer()
{
    QFETCH(QString, recorded);
    QFETCH(QString, reason);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.jpg")));
    QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.jpg"))).constData(), 0600), 0);
    QVERIFY(test::writeBytes(path(QStringLiteral("text.jpg")), "just some words"));
    const QByteArray jpeg = test::encodeJpeg(test::quadrants(QSize(64, 64)));
    QVERIFY(test::writeBytes(path(QStringLiteral("header.jpg")), jpeg.left(40)));
    QVERIFY(test::writeBytes(path(QStringLiteral("cut.jpg")), jpeg.left(jpeg.size() / 2)));
    const QByteArray progressive =
        test::encodeJpeg(test::quadrants(QSize(640, 480)), {2, 90, true, 0});
    QVERIFY(test::writeBytes(path(QStringLiteral("cutprogressive.jpg")),
                             progressive.left(progressive.size() / 2)));
    QVERIFY(test::writeFilledImage(path(QStringLiteral("whole.bmp")), QSize(640, 480), Qt::red));
    QFile bmp(path(QStringLiteral("whole.bmp")));
    QVERIFY(bmp.open(QIODevice::ReadOnly));
    QVERIFY(test::writeBytes(path(QStringLiteral("cut.bmp")), bmp.read(bmp.size() / 2)));
    QVERIFY(test::writeBytes(path(QStringLiteral("nodata.jpg")),
                             test::previewWithoutPicture(QSize(640, 480))));
    recorded.replace(QLatin1Char('@'), m_dir->path());
    setEntry(0, recordedFileName(recorded), recorded);

    test::ModalWatch watch;
    QWidget from;
    from.show();
    PicFrm viewer(m_sengen);
    const ViewerEvents events(viewer);
    viewer.view(0, &from);
    QCOMPARE(watch.viewerCaptions, QStringList());
    QCOMPARE(watch.messages.size(), 1);
    QVERIFY2(watch.messages[0].contains(recorded), qPrintable(watch.messages[0]));
    QVERIFY2(watch.messages[0].contains(reason), qPrintable(watch.messages[0]));
    QCOMPARE(watch.messageParents, QList<const QWidget *>{&from});
    // Not even for a moment, and nothing is left behind.
    QVERIFY(!events.shown);
    QVERIFY(events.paintsWithThePicture.isEmpty());
    QVERIFY(!viewer.isVisible());
    QVERIFY(!viewer.windowHandle() || !viewer.windowHandle()->isVisible());
}

void TestPicFrm::windowDrawsNothingBeforeItsPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("slowFit");
    QTest::newRow("BMP") << "photo.bmp" << false;
    QTest::newRow("JPEG") << "photo.jpg" << false;
    QTest::newRow("progressive JPEG") << "progressive.jpg" << false;
    // A fifth of a second between the decode and the picture: the window shows meanwhile.
    QTest::newRow("a long fit") << "photo.bmp" << true;
}

// Once the picture has been decoded the window may show, while the picture is fitted, so
// that the window system frames it meanwhile; but its first paint draws the picture.
void TestPicFrm::windowDrawsNothingBeforeItsPicture()
{
    QFETCH(QString, name);
    QFETCH(bool, slowFit);
    const QSize size(2400, 1600);
    if (name == QLatin1String("progressive.jpg"))
        QVERIFY(test::writeBytes(path(name),
                                 test::encodeJpeg(test::quadrants(size), {2, 90, true, 0})));
    else
        QVERIFY(test::writeFilledImage(path(name), size, Qt::red));
    setEntry(0, name, path(name), size);
    ViewerReader reader = readViewerImage;
    if (slowFit)
        reader = [](const ViewerRequest &request) {
            request.fit->decoded();
            QThread::msleep(200);
            return readViewerImage(request);
        };

    PicFrm viewer(m_sengen, reader);
    const ViewerEvents events(viewer);
    test::ModalWatch watch;
    watch.onViewer = [&](PicFrm &) {
        QVERIFY(QTest::qWaitFor([&] { return events.paintsWithThePicture.contains(true); }));
    };
    viewer.view(0);
    QVERIFY(watch.messages.isEmpty());
    QVERIFY(events.shown);
    if (slowFit)
        QVERIFY(events.shownBeforeThePicture);
    QVERIFY(!events.paintsWithThePicture.isEmpty());
    QCOMPARE(events.paintsWithThePicture.count(false), 0);
    QCOMPARE(viewer.cursor().shape(), Qt::ArrowCursor);
}

// What stands at the recorded path now is shown, not what was imported.
void TestPicFrm::showsTheFileAsItIsNow()
{
    writeAlbum(1);
    QVERIFY(test::writeFilledImage(path(QStringLiteral("img0.bmp")), QSize(40, 30), Qt::blue));
    QCOMPARE(colourViewed(0), QColor(Qt::blue));
}

// An album carried from elsewhere, its photos beside its record file: a path of another
// machine, and a Windows path with a name that is code page 932 on this disc.
void TestPicFrm::findsTheFileBesideTheRecord()
{
    QVERIFY(test::writeFilledImage(path(QStringLiteral("a.bmp")), QSize(40, 30), Qt::green));
    test::RawNames made;
    QVERIFY(test::writeFilledImage(path(QStringLiteral("b.jpg")), QSize(40, 30), Qt::blue));
    QVERIFY(made.move(QFile::encodeName(path(QStringLiteral("b.jpg"))),
                      QFile::encodeName(m_dir->path()) + "/\x82\xa0.jpg"));
    setEntry(0, QStringLiteral("a.bmp"), QStringLiteral("/home/elsewhere/photos/a.bmp"));
    setEntry(1, QStringLiteral("あ.jpg"), QStringLiteral("C:\\写真\\あ.jpg"));
    m_sengen.openedRecordPath = QFile::encodeName(path(QStringLiteral("album.tp")));

    test::ModalWatch watch;
    QList<QColor> shown;
    watch.onViewer = [&](PicFrm &viewer) {
        QVERIFY(waitForImage(viewer, 0));
        shown.append(shownColour(viewer));
        QTest::keyClick(&viewer, Qt::Key_Right);
        QVERIFY(waitForImage(viewer, 1));
        shown.append(shownColour(viewer));
    };
    PicFrm viewer(m_sengen);
    viewer.view(0);
    QVERIFY(watch.messages.isEmpty());
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0], QColor(Qt::green));
    QVERIFY(near(shown[1], Qt::blue));
}

// An album opened from a folder whose name is neither UTF-8 nor code page 932: its photos
// are found beside the record by the folder's own bytes.
void TestPicFrm::findsTheFileBesideARecordWhoseFolderIsNoText()
{
    const QByteArray folder = QFile::encodeName(m_dir->path()) + "/\xff";
    test::RawNames made;
    QVERIFY(made.folder(folder));
    QVERIFY(test::writeFilledImage(path(QStringLiteral("c.bmp")), QSize(40, 30), Qt::green));
    QVERIFY(made.move(QFile::encodeName(path(QStringLiteral("c.bmp"))), folder + "/c.bmp"));
    setEntry(0, QStringLiteral("c.bmp"), QStringLiteral("/home/elsewhere/photos/c.bmp"));
    m_sengen.openedRecordPath = folder + "/album.tp";

    QCOMPARE(colourViewed(0), QColor(Qt::green));
}

// Moving on to an image that cannot be read: the message comes over the viewer, which
// stays, shows nothing and goes on from there.
void TestPicFrm::unreadableNextImageKeepsTheViewer()
{
    writeAlbum(3);
    QVERIFY(QFile::remove(path(QStringLiteral("img1.bmp"))));
    test::ModalWatch watch;
    QStringList captions;
    watch.onViewer = [&](PicFrm &viewer) {
        QVERIFY(waitForImage(viewer, 0));
        QTest::keyClick(&viewer, Qt::Key_Right);
        QVERIFY(QTest::qWaitFor([&] { return !watch.messages.isEmpty(); }, 2000));
        QVERIFY(viewer.isVisible());
        captions.append(viewer.windowTitle());
        QVERIFY(!viewer.ORGPic()->hasImage());
        QTest::keyClick(&viewer, Qt::Key_Right);
        QVERIFY(waitForImage(viewer, 2));
        captions.append(viewer.windowTitle());
    };
    PicFrm viewer(m_sengen);
    viewer.view(0);
    QCOMPARE(captions, QStringList({"img1.bmp", "img2.bmp"}));
    QCOMPARE(watch.messages.size(), 1);
    QVERIFY(watch.messages[0].contains(path(QStringLiteral("img1.bmp"))));
    QCOMPARE(watch.messageParents, QList<const QWidget *>{&viewer});
}

// A read that does not answer (a dead network mount): after a short wait the window shows,
// takes keys, and Escape closes it; the answer that comes later finds nothing.
void TestPicFrm::slowFileLeavesTheWindowResponsive()
{
    writeAlbum(2);
    auto answer = std::make_shared<std::binary_semaphore>(0);
    const ViewerReader stuck = readerHeldBy(answer);
    test::ModalWatch watch;
    bool closedByEscape = false;
    watch.onViewer = [&](PicFrm &viewer) {
        QVERIFY(!viewer.ORGPic()->hasImage());
        // The window takes keys: the next image is asked for, behind the read that hangs.
        QTest::keyClick(&viewer, Qt::Key_Right);
        QCOMPARE(viewer.imageIndex(), 1);
        QTest::keyClick(&viewer, Qt::Key_Escape);
        closedByEscape = !viewer.isVisible();
    };
    {
        PicFrm viewer(m_sengen, stuck);
        viewer.view(0);
        QVERIFY(closedByEscape);
        QCOMPARE(watch.viewerCaptions, QStringList{"img0.bmp"});
    }
    answer->release();
    QTest::qWait(50);
    QVERIFY(watch.messages.isEmpty());
}

// A read that fails only after the window had to show: the viewer closes and the message
// follows it.
void TestPicFrm::slowFailureClosesTheViewer()
{
    setEntry(0, QStringLiteral("gone.bmp"), path(QStringLiteral("gone.bmp")));
    auto answer = std::make_shared<std::binary_semaphore>(0);
    const ViewerReader slow = readerHeldBy(answer);
    test::ModalWatch watch;
    bool closedItself = false;
    watch.onViewer = [&](PicFrm &viewer) {
        answer->release();
        closedItself = QTest::qWaitFor([&] { return !viewer.isVisible(); }, 2000);
    };
    PicFrm viewer(m_sengen, slow);
    viewer.view(0);
    QVERIFY(closedItself);
    QCOMPARE(watch.viewerCaptions, QStringList{"gone.bmp"});
    QCOMPARE(watch.messages.size(), 1);
    QVERIFY(watch.messages[0].contains(path(QStringLiteral("gone.bmp"))));
}

void TestPicFrm::fitFollowsTheWindowUntilTheImageIsDrawn_data()
{
    QTest::addColumn<QSize>("given"); // the client size the window system gives
    QTest::addColumn<int>("reads");
    QTest::newRow("smaller (a frame, a maximized window)") << QSize(500, 300) << 1;
    QTest::newRow("larger than asked for: read again") << QSize(1000, 700) << 2;
}

// The window system changes the window's size after it showed and before the image came:
// the image is fitted to the client area that the window then has.
void TestPicFrm::fitFollowsTheWindowUntilTheImageIsDrawn()
{
    QFETCH(QSize, given);
    QFETCH(int, reads);
    const QSize image(2000, 1500);
    QVERIFY(test::writeFilledImage(path(QStringLiteral("big.bmp")), image, Qt::red));
    setEntry(0, QStringLiteral("big.bmp"), path(QStringLiteral("big.bmp")), image);
    auto answer = std::make_shared<std::counting_semaphore<2>>(0);
    std::atomic<int> asked = 0;
    const ViewerReader reader = [answer, &asked](const ViewerRequest &request) {
        ++asked;
        answer->acquire();
        return readViewerImage(request);
    };
    test::ModalWatch watch;
    QSize control;
    QSize shown;
    watch.onViewer = [&](PicFrm &viewer) {
        // The viewer is on screen before its first expose, at which it places itself over
        // the screen once more: the window system's own change comes after that.
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.resize(given);
        QTRY_COMPARE(viewer.ORGPic()->size(), given);
        // Nor is a second read, for a control that grew, held back.
        answer->release(2);
        QVERIFY(waitForImage(viewer, 0));
        control = viewer.ORGPic()->size();
        shown = viewer.ORGPic()->imgEdit().shownImage().size();
    };
    PicFrm viewer(m_sengen, reader);
    viewer.view(0);
    QCOMPARE(control, given);
    QCOMPARE(shown, image.scaled(given, Qt::KeepAspectRatio));
    QCOMPARE(asked.load(), reads);
}

QTEST_MAIN(TestPicFrm)
#include "tst_picfrm.moc"
