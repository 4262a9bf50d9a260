#include "app/program.h"
#include "core/sengen.h"
#include "dialog/importjob.h"
#include "import/albumbuilder.h"
#include "import/folderlisting.h"
#include "tests/support/importfixtures.h"
#include "tests/viewer/modalwatch.h"
#include "tests/window/cellpart.h"
#include "viewer/picfrm.h"
#include "window/albumview.h"
#include "window/cellgrid.h"
#include "window/mainfrm.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vuk;

namespace {

QString nameOf(int i)
{
    return QStringLiteral("img%1.bmp").arg(i + 1);
}

} // namespace

class TestOpenCell : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void cellOpensTheImageItShows_data();
    void cellOpensTheImageItShows();
    void enterOpensAsADoubleClickDoes();
    void mainWindowTakesNoInputWhileTheViewerIsOpen();
    void doubleClickDuringTheFirstImport();

private:
    // An album of `count` images of the sandbox on screen, as an import leaves it.
    void showAlbum(Program &program, int count);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestOpenCell::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestOpenCell::showAlbum(Program &program, int count)
{
    QCOMPARE(
        test::writeNumberedImages(m_dir->path(), QStringLiteral("img%1.bmp"), count, QSize(8, 6))
            .size(),
        count);
    Sengen &s = program.sengen();
    for (int i = 0; i < count; ++i) {
        s.Album.FileName[i] = nameOf(i);
        s.Album.FilePath[i] = m_dir->filePath(nameOf(i));
        s.Album.ImgSize[i] = {8, 6};
    }
    s.Album.ImgCount = int16_t(count);
    s.ScrollReady = 1;
    s.AlbumShown = 1;
    program.mainFrm().applyAlbumLayout();
    program.albumView().Scr_Change();
}

void TestOpenCell::cellOpensTheImageItShows_data()
{
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("image");
    QTest::newRow("top, cell 7") << 0 << 7 << 7;
    QTest::newRow("row 3, cell 0") << 480 << 0 << 15;
    QTest::newRow("just above row 3") << 479 << 0 << 10;
    QTest::newRow("the end, cell 9") << 2880 << 9 << 99;
}

void TestOpenCell::cellOpensTheImageItShows()
{
    QFETCH(int, scroll);
    QFETCH(int, cell);
    QFETCH(int, image);
    Program program;
    showAlbum(program, 100);
    program.mainFrm().setScrollValue(scroll);

    test::ModalWatch watch;
    int opened = -1;
    watch.onViewer = [&](PicFrm &viewer) {
        QVERIFY(QTest::qWaitFor([&] { return viewer.shownIndex() >= 0; }, 2000));
        opened = viewer.shownIndex();
    };
    QTest::mouseDClick(test::cellPart(program.mainFrm(), "img", cell), Qt::LeftButton);
    QCOMPARE(opened, image);
    QCOMPARE(watch.viewerCaptions, QStringList{nameOf(image)});
    QVERIFY(watch.messages.isEmpty());
}

void TestOpenCell::enterOpensAsADoubleClickDoes()
{
    Program program;
    showAlbum(program, 12);
    program.mainFrm().setScrollValue(160);
    QVERIFY(QTest::qWaitForWindowActive(&program.mainFrm()));
    program.mainFrm().cells().focusCell(3);

    test::ModalWatch watch;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(watch.viewerCaptions, QStringList{nameOf(8)});
}

// The viewer is modal: what the window system delivers to the main window meanwhile is
// dropped. (QTest's events for a QWindow go the window system's way; those for a widget
// would bypass the modality.)
void TestOpenCell::mainWindowTakesNoInputWhileTheViewerIsOpen()
{
    Program program;
    showAlbum(program, 10);
    MainFrm &frm = program.mainFrm();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    const QWidget *box = test::cellPart(frm, "img", 1);
    const QPoint at = box->mapTo(&frm, box->rect().center());
    QSignalSpy opened(&frm.cells(), &CellGrid::cellOpened);

    test::ModalWatch watch;
    bool tried = false;
    watch.onViewer = [&](PicFrm &viewer) {
        QVERIFY(QTest::qWaitFor([&] { return viewer.shownIndex() >= 0; }, 2000));
        if (viewer.shownIndex() != 1)
            return;
        // A second double-click and an arrow key while the viewer is open.
        QTest::mouseDClick(frm.windowHandle(), Qt::LeftButton, {}, at);
        QTest::keyClick(frm.windowHandle(), Qt::Key_Down);
        QTest::qWait(20);
        tried = true;
    };
    // The same double-click reaches the cell while no viewer is open.
    QTest::mouseDClick(frm.windowHandle(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(tried);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(watch.viewerCaptions, QStringList{nameOf(1)});
    QCOMPARE(frm.scrollValue(), 0);
}

// A double-click at a yield of the first import of the run opens the image that the cell
// shows, though the scroll bar does not redraw yet; the import goes on once the viewer is
// closed.
void TestOpenCell::doubleClickDuringTheFirstImport()
{
    QCOMPARE(test::writeNumberedImages(m_dir->path(), QStringLiteral("img%1.bmp"), 12, QSize(8, 6))
                 .size(),
             12);
    Program program;
    MainFrm &frm = program.mainFrm();
    // Once images 0 to 10 are in: the band shift after image 9 has put 5 to 9 into the
    // upper row and 10 into cell 5, while `TopRow` stayed 0.
    QObject::connect(&frm, &MainFrm::statusTextSet, &frm, [&](const QString &text) {
        if (text != QStringLiteral("( 11/12取り込み済)"))
            return;
        QWidget *cell0 = test::cellPart(frm, "img", 0);
        const QPointF at(5, 5);
        QCoreApplication::postEvent(cell0, new QMouseEvent(QEvent::MouseButtonDblClick, at,
                                                           cell0->mapToGlobal(at), Qt::LeftButton,
                                                           Qt::LeftButton, Qt::NoModifier));
    });

    test::ModalWatch watch;
    int opened = -1;
    int importedMeanwhile = -1;
    watch.onViewer = [&](PicFrm &viewer) {
        QVERIFY(QTest::qWaitFor([&] { return viewer.shownIndex() >= 0; }, 2000));
        opened = viewer.shownIndex();
        importedMeanwhile = program.sengen().Album.ImgCount;
    };
    program.importJob().run(m_dir->path(), listFolder(QFile::encodeName(m_dir->path()),
                                                      m_dir->path(), QLatin1String(ImportPatterns))
                                               .entries);
    QCOMPARE(opened, 5);
    QCOMPARE(program.sengen().TopRow, 0);
    QVERIFY(importedMeanwhile < 12);
    QCOMPARE(program.sengen().Album.ImgCount, 12);
    QCOMPARE(frm.statusText(), QStringLiteral("12枚の画像取り込み終了"));
}

QTEST_MAIN(TestOpenCell)
#include "tst_opencell.moc"
