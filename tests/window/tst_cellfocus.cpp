/*
 * Checks how the keyboard focus moves among the ten cells of the main window, which show two rows
 * of five album images. The Window fixture fills an album, scrolls it and lets the view draw it;
 * the tests then send clicks and keys and read back the focused cell, the image in it and the
 * scroll value. A cell number counts from the top left of the screen, an image number from the
 * start of the album, and one row is 160 on the scroll bar. The window must be active before a
 * test sends keys, as focus depends on it.
 */
#include "core/sengen.h"
#include "imaging/thumbnailsheet.h"
#include "tests/window/cellpart.h"
#include "window/albumview.h"
#include "window/albumwindow.h"
#include "window/cellframe.h"
#include "window/cellgrid.h"
#include "window/mainfrm.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vuk;

namespace {

// The main window after the start-up with an album of `count` images on screen, scrolled to
// `scroll`, wired as the program wires its cells.
struct Window
{
    // Members are destroyed in reverse order, so the window declared after `sengen` and `sheet`
    // goes before the data it was built on.
    Sengen sengen;
    ThumbnailSheet sheet;
    std::unique_ptr<AlbumWindow> window;
    // `frm` and `view` are borrowed from `window` and must not be deleted.
    MainFrm *frm = nullptr;
    AlbumView *view = nullptr;

    Window(int count, int scroll)
    {
        // Set before the window is built. The largest album in these tests has 100 images.
        sengen.MaxImages = 100;
        window = std::make_unique<AlbumWindow>(sengen, sheet);
        frm = &window->frm();
        view = &window->view();
        for (int i = 0; i < count; ++i) {
            sengen.Album.FileName[i] = QStringLiteral("img%1.bmp").arg(i);
            sengen.Album.FilePath[i] = QStringLiteral("/photos/img%1.bmp").arg(i);
            sengen.Album.ImgSize[i] = {40, 30};
        }
        sengen.Album.ImgCount = int16_t(count);
        sengen.ScrollReady = 1;
        sengen.AlbumShown = 1;
        frm->setScrollValue(scroll);
        // Called directly, so the cells are filled even where `scroll` is 0 and the bar may not
        // have moved.
        view->Scr_Change();
    }

    QWidget *part(const char *array, int n) const { return test::cellPart(*frm, array, n); }

    // The album image in the focused cell; -1 when no cell has the focus.
    int focusedImage() const
    {
        // The -1 for no focus must not reach albumIndexOfCell(), which is asked about real cells.
        const int n = frm->cells().focusedCell();
        return n < 0 ? -1 : view->albumIndexOfCell(n);
    }
};

} // namespace

class TestCellFocus : public QObject
{
    Q_OBJECT

private slots:
    void clickFocusesTheCellWithAVisibleFrame();
    void arrowsMoveInAlbumOrder_data();
    void arrowsMoveInAlbumOrder();
    void arrowWithoutFocusTakesTheFirstCell();
    void enterOpensTheFocusedCell();
    void pageKeysKeepScrolling();
};

void TestCellFocus::clickFocusesTheCellWithAVisibleFrame()
{
    Window w(10, 0);
    QVERIFY(QTest::qWaitForWindowActive(w.frm));
    QWidget *frame3 = w.part("Pic", 3);
    const QColor highlight = frame3->palette().color(QPalette::Highlight);
    // A point on the left edge, halfway down. It is first checked not to have the highlight
    // colour, or finding that colour after the click would prove nothing.
    const QPoint edge(frame3->contentsRect().left(), frame3->height() / 2);
    QVERIFY(frame3->grab().toImage().pixelColor(edge) != highlight);

    // A click on the thumbnail or a caption focuses the cell that holds it.
    QTest::mouseClick(w.part("img", 3), Qt::LeftButton);
    QCOMPARE(w.frm->cells().focusedCell(), 3);
    QCOMPARE(frame3->grab().toImage().pixelColor(edge), highlight);
    // The innermost pixel column of the focus frame; with the check before it, both sides of the
    // frame's width are covered.
    QCOMPARE(frame3->grab().toImage().pixelColor(edge + QPoint(CellFrame::FocusWidth - 1, 0)),
             highlight);
    QVERIFY(w.part("Pic", 2)->grab().toImage().pixelColor(edge) != highlight);
    // A caption in the other row takes the focus, and cell 3 has to lose its frame again.
    QTest::mouseClick(w.part("Lab_Siz", 8), Qt::LeftButton);
    QCOMPARE(w.frm->cells().focusedCell(), 8);
    QVERIFY(frame3->grab().toImage().pixelColor(edge) != highlight);
}

void TestCellFocus::arrowsMoveInAlbumOrder_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("image"); // focused before the key
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected"); // focused after it
    QTest::addColumn<int>("scrollAfter");

    // The 23 images fill five rows, of which two are on screen, so the bar ends at (5 - 2) * 160 =
    // 480.
    QTest::newRow("right") << 23 << 0 << 0 << int(Qt::Key_Right) << 1 << 0;
    QTest::newRow("right to the lower row") << 23 << 0 << 4 << int(Qt::Key_Right) << 5 << 0;
    QTest::newRow("left to the upper row") << 23 << 0 << 5 << int(Qt::Key_Left) << 4 << 0;
    QTest::newRow("down") << 23 << 0 << 2 << int(Qt::Key_Down) << 7 << 0;
    QTest::newRow("nothing before the first") << 23 << 0 << 0 << int(Qt::Key_Left) << 0 << 0;
    QTest::newRow("nothing above the first row") << 23 << 0 << 3 << int(Qt::Key_Up) << 3 << 0;
    // Image 7 is in the lower row. Image 12 comes on screen by scrolling one row, after which it
    // is in cell 12 - 5 = 7, the same cell as before.
    QTest::newRow("down from the lower row scrolls")
        << 23 << 0 << 7 << int(Qt::Key_Down) << 12 << 160;
    QTest::newRow("right from the last cell scrolls")
        << 23 << 0 << 9 << int(Qt::Key_Right) << 10 << 160;
    QTest::newRow("up from the upper row scrolls") << 23 << 160 << 7 << int(Qt::Key_Up) << 2 << 0;
    QTest::newRow("left from the first cell scrolls")
        << 23 << 160 << 5 << int(Qt::Key_Left) << 4 << 0;
    // The bar is 40 past row 1, so image 5 is in cell 0. Going up takes off one whole row and
    // keeps the odd 40: 200 - 160 = 40.
    QTest::newRow("between rows the bar stands on") << 23 << 200 << 5 << int(Qt::Key_Up) << 0 << 40;
    QTest::newRow("nothing after the last") << 23 << 480 << 22 << int(Qt::Key_Right) << 22 << 480;
    // 18 + 5 = 23 is past the last image, 22, so nothing moves; from 17 the same key lands exactly
    // on 22.
    QTest::newRow("nothing below the last") << 23 << 480 << 18 << int(Qt::Key_Down) << 18 << 480;
    QTest::newRow("down to the last") << 23 << 480 << 17 << int(Qt::Key_Down) << 22 << 480;
    // 100 images make 20 rows, so the bar ends at (20 - 2) * 160 = 2880, with images 90 to 99 on
    // screen.
    QTest::newRow("end of a full album") << 100 << 2880 << 99 << int(Qt::Key_Down) << 99 << 2880;
    QTest::newRow("up at the end of a full album")
        << 100 << 2880 << 92 << int(Qt::Key_Up) << 87 << 2720;
}

void TestCellFocus::arrowsMoveInAlbumOrder()
{
    QFETCH(int, count);
    QFETCH(int, scroll);
    QFETCH(int, image);
    QFETCH(int, key);
    QFETCH(int, expected);
    QFETCH(int, scrollAfter);
    Window w(count, scroll);
    QVERIFY(QTest::qWaitForWindowActive(w.frm));
    // Turns the image into its cell: at scroll 480 the top row is 3, so image 22 is in cell 22 -
    // 15 = 7. The image in a table row must be on screen at that row's scroll value.
    const int first = image - w.sengen.TopRow * 5;
    w.frm->cells().focusCell(first);
    // Confirms the starting point, so that a wrong start is not taken for a wrong move.
    QCOMPARE(w.focusedImage(), image);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(w.frm->scrollValue(), scrollAfter);
    QCOMPARE(w.focusedImage(), expected);
    // The focused cell shows that image.
    QCOMPARE(w.frm->cells().nameText(w.frm->cells().focusedCell()),
             QStringLiteral("img%1.bmp").arg(expected));
}

void TestCellFocus::arrowWithoutFocusTakesTheFirstCell()
{
    Window w(7, 0);
    QVERIFY(QTest::qWaitForWindowActive(w.frm));
    // The window gives its first cell the focus when it becomes active; after an import the
    // cells come up only later.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    QCOMPARE(w.frm->cells().focusedCell(), -1);
    // With no cell focused the key goes to the window itself. It must land on image 0, not move
    // down a row to image 5.
    QTest::keyClick(w.frm, Qt::Key_Down);
    QCOMPARE(w.focusedImage(), 0);
    QCOMPARE(w.frm->scrollValue(), 0);
}

void TestCellFocus::enterOpensTheFocusedCell()
{
    Window w(15, 160);
    QVERIFY(QTest::qWaitForWindowActive(w.frm));
    // The spy has to be in place before the first key, since it records just the signals sent
    // after it is made.
    QSignalSpy opened(&w.frm->cells(), &CellGrid::cellOpened);
    w.frm->cells().focusCell(6);
    QCOMPARE(w.focusedImage(), 11);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The Enter key of the number pad is a key code of its own, apart from Return.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(opened.count(), 2);
    // The signal carries the cell, 6, and not the image in it, 11.
    QCOMPARE(opened.at(0).at(0).toInt(), 6);
    QCOMPARE(opened.at(1).at(0).toInt(), 6);
    QTest::mouseDClick(w.part("img", 6), Qt::LeftButton);
    QCOMPARE(opened.count(), 3);
    QCOMPARE(opened.at(2).at(0).toInt(), 6);
}

// Home, End, PageUp and PageDown scroll as before, a cell focused or not.
void TestCellFocus::pageKeysKeepScrolling()
{
    Window w(100, 0);
    QVERIFY(QTest::qWaitForWindowActive(w.frm));
    w.frm->cells().focusCell(2);
    // A page is the two rows on screen, 2 * 160 = 320. The keys run in this order, each from where
    // the one before left the bar: End goes to 2880, and PageUp from there to 2880 - 320 = 2560.
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_PageDown, 320}, {Qt::Key_End, 2880}, {Qt::Key_PageUp, 2560}, {Qt::Key_Home, 0}};
    for (const auto &[key, scroll] : keys) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(w.frm->scrollValue(), scroll);
    }
    // The focus stays with the cell while the images scroll through it.
    QCOMPARE(w.frm->cells().focusedCell(), 2);
}

QTEST_MAIN(TestCellFocus)
#include "tst_cellfocus.moc"
