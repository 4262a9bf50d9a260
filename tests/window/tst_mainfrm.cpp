/*
 * Builds the real main window through InitMain and checks its placement, its ten cells, its menus
 * and toolbar, and the commands behind them. The window works on the test's own Sengen and
 * ThumbnailSheet, so a test prepares a state by writing to them and reads a command's effect there
 * and in the widgets. init() renews both and the window before each test, and cleanup() destroys
 * the window. What a command asks of the file dialog goes to a RecordingHost, so no dialog opens.
 */
#include "cellpart.h"

#include "core/sengen.h"
#include "imaging/thumbnailsheet.h"
#include "window/artwork.h"
#include "window/cellgrid.h"
#include "window/clearalbum.h"
#include "window/dialoghost.h"
#include "window/mainbas.h"
#include "window/mainfrm.h"
#include "window/thumbbox.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace vuk;

namespace {

// Records what the commands ask of the file dialog.
class RecordingHost : public DialogHost
{
public:
    // Appends without filtering, so that comparing the list with the expected one also catches a
    // request made twice or in the wrong order.
    void applyDialogMode(DialogMode mode) override { modes.append(mode); }
    QList<DialogMode> modes;
};

// Cell n's frame, thumbnail box and captions, found as the arrays name them.
QList<QWidget *> cellControls(const MainFrm &frm, int n)
{
    // The order is fixed: 0 frame, 1 thumbnail box, 2 name, 3 size. Tests pick controls by these
    // indices. A part found twice or not at all changes the list's length, which cellGeometry()
    // checks.
    QList<QWidget *> controls;
    for (const char *array : {"Pic", "img", "Lab_Nam", "Lab_Siz"})
        controls += test::cellParts(frm, array, n);
    return controls;
}

QColor background(const QWidget *w)
{
    // Reads the palette entry that the widget itself names as its background, since frames, labels
    // and windows need not use the same role.
    return w->palette().color(w->backgroundRole());
}

bool isBlank(const QImage &image, const QColor &colour)
{
    // An image without pixels counts as blank, as neither loop runs. Where the size matters it has
    // to be compared as well, as cellsAfterStartup() and toolbar() do.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != colour)
                return false;
    return true;
}

} // namespace

class TestMainFrm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every test function, and around each row of a
    // data-driven one, so the four toolbar rows each get a window of their own.
    void init();
    void cleanup();

    void windowPlacement();
    void cellGeometry();
    void cellsAfterStartup();
    void windowControls();
    void menus();
    void toolbar();
    // Qt Test finds the rows by the _data suffix: the name has to stay that of the test function
    // below.
    void toolbarButtonsRunTheirCommands_data();
    void toolbarButtonsRunTheirCommands();
    void menuCommands();
    void newAfterStartup();
    void clearAlbumKeepsTheRest();
    void commandsRefusedWhileJobRuns();
    void doubleClickOnlyFromThumbnail();

private:
    // The state and the sheet are declared before m_frm and so destroyed after it, because the
    // window works on both.
    Sengen m_sengen;
    ThumbnailSheet m_sheet;
    std::unique_ptr<MainFrm> m_frm;
};

void TestMainFrm::init()
{
    // Assigned in place while no window exists, cleanup() having destroyed the previous one. The
    // limit is set before InitMain gets the state.
    m_sengen = Sengen{};
    m_sengen.MaxImages = 100;
    m_sheet.clear();
    m_frm = InitMain(m_sengen, m_sheet);
}

void TestMainFrm::cleanup()
{
    m_frm.reset();
}

void TestMainFrm::windowPlacement()
{
    MainFrm &frm = *m_frm;
    const QScreen *screen = frm.screen();
    // A point of 1440 twips to the inch: 96 dpi gives 15 twips per pixel. The cast is there
    // because QCOMPARE wants both sides of one type.
    QCOMPARE(m_sengen.TwipsX, float(1440 / screen->logicalDotsPerInchX()));
    QCOMPARE(m_sengen.ColorBits, screen->depth());
    QCOMPARE(m_sengen.ImgIdx, 0);

    // The toolbar's height depends on style and font, so it is measured, and the vertical
    // positions below are given relative to it. A toolbar of 28 makes the window 68 high.
    const int h = frm.Toolbar1()->height();
    QVERIFY(h > 0);
    const QRect outer = frm.frameGeometry();
    QCOMPARE(outer.width(), 320);
    QCOMPARE(outer.height(), h + 40);
    QCOMPARE(outer.top(), qRound(screen->geometry().height() / 3.0));
    // A second window, not passed through InitMain, tells the width before start-up narrows it to
    // 320. The left edge centres that width: on a screen of 1280 with a loaded width of 640 it is
    // 320, while centring the final 320 would give 480.
    const int loadedWidth = MainFrm(m_sengen, m_sheet).frameGeometry().width();
    QCOMPARE(outer.left(), (screen->geometry().width() - loadedWidth) / 2);

    // MainPic from the client area's top-left corner, under the toolbar.
    const QSize inner = frm.innerSize();
    const QWidget *mainPic = frm.MainPic();
    // MainPic keeps its height of 450 although the start-up window is only h + 40 high, so most of
    // it lies below the visible part.
    QCOMPARE(mainPic->geometry(), QRect(0, 0, inner.width() - MainFrm::ScrDesignWidth, 450));
    QCOMPARE(frm.Toolbar1()->parentWidget(), frm.clientArea());
    QCOMPARE(frm.Toolbar1()->pos(), QPoint(0, 0));
    QCOMPARE(frm.Toolbar1()->width(), inner.width());
    // The toolbar and MainPic share the top-left corner, so the stacking order decides which one
    // is seen. childAt() gives the topmost widget, which may be a child of the toolbar, hence the
    // second condition.
    QWidget *onTop = frm.clientArea()->childAt(inner.width() - 30, h / 2);
    QVERIFY(onTop == frm.Toolbar1() || frm.Toolbar1()->isAncestorOf(onTop));

    // Scr: left from its loaded width, then narrowed to 15.
    const QScrollBar *scr = frm.Scr();
    // Scr begins below the toolbar yet is as high as the whole client area, so its lower end lies
    // h pixels past the bottom.
    QCOMPARE(scr->y(), h);
    QCOMPARE(scr->width(), 15);
    QCOMPARE(scr->height(), inner.height());
    // With an inner width of 299 and a loaded bar of 17, the left edge is 282, and the narrowed
    // bar ends at 297, two pixels short of the inner edge.
    QCOMPARE(scr->x() + scr->width(),
             mainPic->contentsRect().width() - MainFrm::ScrDesignWidth + 15);
    QVERIFY(frm.isVisible());
}

void TestMainFrm::cellGeometry()
{
    MainFrm &frm = *m_frm;
    const int h = frm.Toolbar1()->height();
    QCOMPARE(frm.cells().count(), 10);
    for (int n = 0; n < CellGrid::CellCount; ++n) {
        const QString cell = QStringLiteral("cell %1").arg(n);
        const QWidget *pic = frm.cells().Pic(n);
        QVERIFY2(pic->parentWidget() == frm.MainPic(), qPrintable(cell));
        // Five cells to a row, each frame plus a gap of 10. Cell 7 is column 2 of row 1: x = 30 +
        // 220 = 250, y = h + 10 + 160 = h + 170.
        QCOMPARE(pic->geometry(), QRect(30 + 110 * (n % 5), h + 10 + 160 * (n / 5), 100, 150));
        QCOMPARE(frm.cells().img(n)->parentWidget(), pic);
        QCOMPARE(frm.cells().img(n)->geometry(), QRect(10, 10, 80, 80));
        QCOMPARE(frm.cells().Lab_Nam(n)->parentWidget(), pic);
        QCOMPARE(frm.cells().Lab_Nam(n)->geometry(), QRect(5, 100, 90, 15));
        QCOMPARE(frm.cells().Lab_Siz(n)->parentWidget(), pic);
        QCOMPARE(frm.cells().Lab_Siz(n)->geometry(), QRect(5, 125, 90, 15));
        // Found by their arrays' names and index n, each control only once.
        const QList<QWidget *> controls = cellControls(frm, n);
        // Listed in the order in which cellControls() collects them, as the two lists are compared
        // entry by entry.
        const QList<const QWidget *> elements{frm.cells().Pic(n), frm.cells().img(n),
                                              frm.cells().Lab_Nam(n), frm.cells().Lab_Siz(n)};
        // Has to come before the loop: a failed QCOMPARE leaves the test, so controls[i] stays in
        // range.
        QCOMPARE(controls.size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(static_cast<const QWidget *>(controls[i]), elements[i]);
    }
    // Frame 5 starts the second row from frame 4; the thumbnail of cell 9 in MainPic terms.
    QCOMPARE(frm.cells().Pic(5)->y(), frm.cells().Pic(4)->y() + 150 + 10);
    QCOMPARE(frm.cells().Pic(5)->x(), 30);
    // Cell 9 is column 4 of row 1, so its frame is at (470, h + 170), and the thumbnail lies 10
    // further in both ways.
    QCOMPARE(frm.cells().img(9)->mapTo(frm.MainPic(), QPoint(0, 0)), QPoint(480, h + 180));
}

void TestMainFrm::cellsAfterStartup()
{
    MainFrm &frm = *m_frm;
    for (int n = 0; n < CellGrid::CellCount; ++n) {
        for (QWidget *w : cellControls(frm, n)) {
            // isHidden() tells a widget's own state, not its parent's. Each of the four controls
            // must therefore be hidden itself, not merely lie in a hidden frame.
            QVERIFY2(w->isHidden(), qPrintable(w->objectName() + QString::number(n)));
            QVERIFY(!w->isVisible());
        }
        // The captions still hold their initial texts, which do not show while the labels are
        // hidden.
        QCOMPARE(frm.cells().Lab_Nam(n)->text(), QStringLiteral("Label1"));
        QCOMPARE(frm.cells().Lab_Siz(n)->text(), QStringLiteral("Label2"));
        QCOMPARE(frm.cells().Lab_Nam(n)->alignment(), Qt::AlignCenter);
        QCOMPARE(frm.cells().Lab_Siz(n)->alignment(), Qt::AlignCenter);
        QCOMPARE(background(frm.cells().Pic(n)), QColor(255, 255, 255));
        QCOMPARE(background(frm.cells().Lab_Nam(n)), QColor(255, 255, 255));
        QCOMPARE(background(frm.cells().Lab_Siz(n)), QColor(255, 255, 255));
        QCOMPARE(background(frm.cells().img(n)), QColor(128, 255, 255));
        const auto *frame = qobject_cast<const QFrame *>(frm.cells().Pic(n));
        // Guards the frameShadow() call below against a cell frame that is no QFrame.
        QVERIFY(frame);
        QCOMPARE(frame->frameShadow(), QFrame::Sunken);
    }
    QCOMPARE(frm.statusText(), QString());
    QCOMPARE(m_sengen.DlgMode, DialogMode::None);
    QCOMPARE(m_sengen.AlbumShown, 0);
    QCOMPARE(m_sengen.Album.ImgCount, 0);
    QVERIFY(isBlank(m_sheet.image(), ThumbnailSheet::background()));
    // Room for 5 x 20 pictures of 80 x 80, which makes the 100 that init() sets as the limit.
    QCOMPARE(m_sheet.image().size(), QSize(400, 1600));
}

void TestMainFrm::windowControls()
{
    MainFrm &frm = *m_frm;
    QCOMPARE(frm.windowTitle(), QStringLiteral("VukImg"));
    QVERIFY(frm.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(frm.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!frm.windowIcon().isNull());
    QCOMPARE(windowIconImage().size(), QSize(48, 48));
    QCOMPARE(background(&frm), QColor(224, 224, 224));
    QCOMPARE(background(frm.MainPic()), QColor(224, 224, 224));
    QVERIFY(frm.MainPic()->isVisible());
    QCOMPARE(frm.StBar()->objectName(), QStringLiteral("StBar"));
    QVERIFY(frm.StBar()->isVisible());

    const QScrollBar *scr = frm.Scr();
    QCOMPARE(scr->objectName(), QStringLiteral("Scr"));
    QCOMPARE(scr->orientation(), Qt::Vertical);
    QCOMPARE(scr->minimum(), 0);
    // A step of 160 is the distance between two cell rows, and a page is two rows. The range holds
    // 2880 / 160 = 18 steps: the 20 rows that 100 images fill, less the two that the grid has.
    QCOMPARE(scr->maximum(), 2880);
    QCOMPARE(scr->singleStep(), 160);
    QCOMPARE(scr->pageStep(), 320);
    QCOMPARE(scr->value(), 0);

    // A status text stays when a status tip comes and goes.
    frm.setStatusText(QStringLiteral("( 1/3取り込み済)"));
    auto *toolbar = frm.findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QVERIFY(toolbar);
    // Qt passes a status tip up from the toolbar to the main window, whose status bar shows it as
    // a temporary message; an empty tip takes it away again. Ordinary widgets in the bar are
    // hidden meanwhile, so the label must be visible again at the end.
    QStatusTipEvent tip(QStringLiteral("tip"));
    QCoreApplication::sendEvent(toolbar, &tip);
    QStatusTipEvent none{QString()};
    QCoreApplication::sendEvent(toolbar, &none);
    QCOMPARE(frm.statusText(), QStringLiteral("( 1/3取り込み済)"));
    QVERIFY(frm.StBar()->findChild<QLabel *>()->isVisible());
}

void TestMainFrm::menus()
{
    QMenuBar *bar = m_frm->menuBar();
    const QList<QAction *> menus = bar->actions();
    // Checked first, because the loop below indexes both menus without looking at the size.
    QCOMPARE(menus.size(), 2);
    const struct
    {
        const char *menu;
        QString title;
        QStringList names;
        QStringList texts;
        QStringList keys;
    } expected[] = {
        {"mnuFil",
         QStringLiteral("ﾌｧｲﾙ"),
         {"mnuNew", "mnuOpn", "mnuSave", "mnuEnd"},
         {QStringLiteral("新規作成"), QStringLiteral("開く"), QStringLiteral("保存"),
          QStringLiteral("終了")},
         {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+Q"}},
        {"mnuLoad",
         QStringLiteral("読み込み"),
         {"mnuDirSel"},
         {QStringLiteral("ﾎﾙﾀﾞ検索")},
         {"Ctrl+I"}},
    };
    for (int m = 0; m < 2; ++m) {
        QMenu *menu = menus[m]->menu();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QLatin1String(expected[m].menu));
        QCOMPARE(menu->title(), expected[m].title);
        const QList<QAction *> items = menu->actions();
        QCOMPARE(items.size(), expected[m].names.size());
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i]->objectName(), expected[m].names[i]);
            QCOMPARE(items[i]->text(), expected[m].texts[i]);
            // toString() gives the portable form by default, so the expected keys read the same on
            // every platform and in every language.
            QVERIFY(!items[i]->isSeparator());
            // The text as it was, the key beside it.
            QCOMPARE(items[i]->shortcut().toString(), expected[m].keys[i]);
            QVERIFY(!items[i]->isCheckable());
            QVERIFY(items[i]->isEnabled());
        }
    }
}

void TestMainFrm::toolbar()
{
    const QToolBar *bar = m_frm->Toolbar1();
    QCOMPARE(bar->objectName(), QStringLiteral("Toolbar1"));
    QVERIFY(!bar->isMovable());
    QVERIFY(!bar->isFloatable());
    QCOMPARE(bar->iconSize(), QSize(18, 18));
    const QStringList keys{"bt_new", "bt_open", "bt_save", "bt_sh"};
    const QStringList tips{QStringLiteral("新規作成"), QStringLiteral("ｱﾙﾊﾞﾑ開く"),
                           QStringLiteral("保存"), QStringLiteral("ﾎﾙﾀﾞｰ検索")};
    const QList<QAction *> actions = bar->actions();
    QCOMPARE(actions.size(), 4);
    // Starting at -1 lets the first button sit at x = 0. Each later one has to begin beyond the
    // right edge of the one before, which proves both the order and that none overlap.
    int previousRight = -1;
    for (int i = 0; i < 4; ++i) {
        QAction *action = actions[i];
        QCOMPARE(action->property("key").toString(), keys[i]);
        QCOMPARE(action->toolTip(), tips[i]);
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        QVERIFY(button);
        QCOMPARE(button->property("key").toString(), keys[i]);
        QCOMPARE(button->size(), QSize(25, 24));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(button->accessibleName(), tips[i]);
        QVERIFY(button->x() > previousRight);
        previousRight = button->geometry().right();

        const QImage image = toolbarImage(keys[i]);
        QCOMPARE(image.size(), QSize(18, 18));
        // At least one pixel has to be drawn; an image of the right size alone would not show
        // that.
        QVERIFY(!isBlank(image, Qt::transparent));
        QVERIFY(!action->icon().pixmap(18, 18).isNull());
    }
    // An unknown key gives a null image, not an empty one of 18 x 18.
    QVERIFY(toolbarImage(QStringLiteral("bt_other")).isNull());
}

void TestMainFrm::toolbarButtonsRunTheirCommands_data()
{
    QTest::addColumn<QString>("key");
    // Given as numbers and cast to DialogMode in the test, so that the values behind the
    // enumerators are checked too.
    QTest::addColumn<int>("mode"); // -1: New

    QTest::newRow("new") << "bt_new" << -1;
    QTest::newRow("open") << "bt_open" << 3;
    QTest::newRow("save") << "bt_save" << 2;
    QTest::newRow("folder search") << "bt_sh" << 1;
}

// A click on a button does what its menu item does: New empties the window, Open, Save and
// folder search set their mode and open the dialog.
void TestMainFrm::toolbarButtonsRunTheirCommands()
{
    QFETCH(QString, key);
    QFETCH(int, mode);
    RecordingHost host;
    m_frm->setDialogHost(&host);
    // Status text and AlbumShown get values other than those after start-up, so that New emptying
    // them can be told from a command that leaves them alone.
    m_frm->setStatusText(QStringLiteral("before"));
    m_sengen.AlbumShown = 1;

    // The buttons carry their key as object name as well as in the "key" property.
    auto *button = m_frm->findChild<QToolButton *>(key);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);

    // For New the expected mode is 0, and the host must not have been asked for anything.
    QCOMPARE(m_sengen.DlgMode, DialogMode(mode > 0 ? mode : 0));
    QCOMPARE(host.modes, mode > 0 ? QList<DialogMode>{DialogMode(mode)} : QList<DialogMode>{});
    QCOMPARE(m_frm->statusText(), mode == -1 ? QString() : QStringLiteral("before"));
    QCOMPARE(m_sengen.AlbumShown, mode == -1 ? 0 : 1);
}

void TestMainFrm::menuCommands()
{
    RecordingHost host;
    MainFrm &frm = *m_frm;
    // Without a dialog the commands still set the mode.
    frm.menuAction("mnuSave")->trigger();
    QCOMPARE(m_sengen.DlgMode, DialogMode::Save);

    // The Save above ran before the host was set, so it must not turn up in the list compared
    // below.
    frm.setDialogHost(&host);
    frm.menuAction("mnuOpn")->trigger();
    frm.menuAction("mnuSave")->trigger();
    frm.menuAction("mnuDirSel")->trigger();
    // The list stands in parentheses because the preprocessor would otherwise split the macro's
    // arguments at its commas.
    QCOMPARE(host.modes,
             (QList<DialogMode>{DialogMode::Open, DialogMode::Save, DialogMode::FolderImport}));
    QCOMPARE(m_sengen.DlgMode, DialogMode::FolderImport);

    // A real click on a toolbar button runs the same command.
    const QToolBar *bar = frm.Toolbar1();
    // Action 1 is the open button, in the order that toolbar() checks.
    QTest::mouseClick(bar->widgetForAction(bar->actions().at(1)), Qt::LeftButton);
    QCOMPARE(host.modes.last(), DialogMode::Open);
    QCOMPARE(m_sengen.DlgMode, DialogMode::Open);
}

void TestMainFrm::newAfterStartup()
{
    MainFrm &frm = *m_frm;
    m_sengen.AlbumShown = 1;
    frm.menuAction("mnuNew")->trigger();
    QCOMPARE(frm.statusText(), QString());
    // The New command resets this flag itself: ClearAlbum alone leaves it at 1, as
    // clearAlbumKeepsTheRest() shows.
    QCOMPARE(m_sengen.AlbumShown, 0);
    for (int n = 0; n < CellGrid::CellCount; ++n)
        QVERIFY(frm.cells().Pic(n)->isHidden());
    QVERIFY(isBlank(m_sheet.image(), ThumbnailSheet::background()));
    QCOMPARE(frm.frameGeometry().size(), QSize(320, frm.Toolbar1()->height() + 40));
}

void TestMainFrm::clearAlbumKeepsTheRest()
{
    MainFrm &frm = *m_frm;
    // Every field gets a value that differs from a fresh state, so that a field wrongly reset is
    // noticed. With 12 images the last name is at index 11.
    m_sengen.Album.ImgCount = 12;
    m_sengen.Album.FileName[11] = QStringLiteral("l.bmp");
    m_sengen.TopRow = 2;
    m_sengen.CellNo = 3;
    m_sengen.DlgMode = DialogMode::FolderImport;
    m_sengen.ScrollReady = 1;
    m_sengen.AlbumShown = 1;
    m_sengen.SheetSaved = 1;
    m_sengen.ImgIdx = 12;
    m_sengen.openedRecordPath = "/albums/trip.tp";
    m_sengen.shownAlbumFiles = {{m_sengen.openedRecordPath, m_sengen.Album}};
    frm.setScrollValue(320);
    // A copy, taken before the call, as ClearAlbum works on m_sengen itself.
    const AlbumRec album = m_sengen.Album;

    QImage red(80, 80, QImage::Format_RGB32);
    red.fill(Qt::red);
    m_sheet.putThumbnail(7, red);
    // All four are shown one by one, since start-up hid each. Only then can the checks below tell
    // hiding the frame from hiding its contents.
    for (QWidget *w : cellControls(frm, 3))
        w->show();
    frm.cells().setPicture(3, red);
    frm.cells().setCaptions(3, QStringLiteral("d.bmp"), QStringLiteral(" 640 × 480"));
    frm.setStatusText(QStringLiteral("12枚の画像取り込み終了"));

    // Called directly rather than through New, which changes more than this function does.
    ClearAlbum(m_sengen, frm, m_sheet);

    QCOMPARE(frm.statusText(), QString());
    for (int n = 0; n < CellGrid::CellCount; ++n)
        QVERIFY(frm.cells().Pic(n)->isHidden());
    QVERIFY(isBlank(m_sheet.image(), ThumbnailSheet::background()));
    QCOMPARE(m_sengen.ImgIdx, 0);
    // The album on screen is no longer the one of those files.
    QCOMPARE(m_sengen.openedRecordPath, QByteArray());
    QVERIFY(m_sengen.shownAlbumFiles.isEmpty());

    // What lies inside the hidden frame stays as it was.
    QVERIFY(!frm.cells().img(3)->isHidden());
    QVERIFY(!frm.cells().Lab_Nam(3)->isHidden());
    QCOMPARE(frm.cells().img(3)->picture(), red);
    QCOMPARE(frm.cells().Lab_Nam(3)->text(), QStringLiteral("d.bmp"));
    QCOMPARE(frm.cells().Lab_Siz(3)->text(), QStringLiteral(" 640 × 480"));
    // So does everything else.
    QVERIFY(m_sengen.Album == album);
    QCOMPARE(m_sengen.TopRow, 2);
    QCOMPARE(m_sengen.CellNo, 3);
    QCOMPARE(m_sengen.DlgMode, DialogMode::FolderImport);
    QCOMPARE(m_sengen.ScrollReady, 1);
    QCOMPARE(m_sengen.AlbumShown, 1);
    QCOMPARE(m_sengen.SheetSaved, 1);
    QCOMPARE(frm.Scr()->value(), 320);
}

void TestMainFrm::commandsRefusedWhileJobRuns()
{
    MainFrm &frm = *m_frm;
    RecordingHost host;
    frm.setDialogHost(&host);
    // The state of an import at image 5 of 9. New would set the index to 0 and clear the text,
    // Open and Save would change the mode.
    m_sengen.DlgMode = DialogMode::FolderImport;
    m_sengen.ImgIdx = 5;
    frm.setStatusText(QStringLiteral("( 5/9取り込み済)"));

    frm.setJobRunning(true);
    for (const char *name : {"mnuNew", "mnuOpn", "mnuSave", "mnuDirSel"})
        QVERIFY2(!frm.menuAction(name)->isEnabled(), name);
    // The buttons are asked, not their actions, because they are what a click reaches.
    for (QAction *action : frm.Toolbar1()->actions())
        QVERIFY(!frm.Toolbar1()->widgetForAction(action)->isEnabled());
    // Quitting and scrolling stay possible during a job.
    QVERIFY(frm.menuAction("mnuEnd")->isEnabled());
    QVERIFY(frm.Scr()->isEnabled());

    // Even when called directly, the commands leave the running import alone.
    frm.mnuNew_Click();
    frm.mnuOpn_Click();
    frm.mnuSave_Click();
    frm.mnuDirSel_Click();
    QCOMPARE(m_sengen.ImgIdx, 5);
    QCOMPARE(m_sengen.DlgMode, DialogMode::FolderImport);
    QCOMPARE(frm.statusText(), QStringLiteral("( 5/9取り込み済)"));
    // Folder search would set the very mode that is already there, so only the empty list shows
    // that it was refused.
    QVERIFY(host.modes.isEmpty());

    frm.setJobRunning(false);
    for (const char *name : {"mnuNew", "mnuOpn", "mnuSave", "mnuDirSel"})
        QVERIFY2(frm.menuAction(name)->isEnabled(), name);
    QTest::mouseClick(frm.findChild<QToolButton *>(QStringLiteral("bt_save")), Qt::LeftButton);
    QCOMPARE(host.modes, QList<DialogMode>{DialogMode::Save});
}

void TestMainFrm::doubleClickOnlyFromThumbnail()
{
    MainFrm &frm = *m_frm;
    QSignalSpy spy(&frm.cells(), &CellGrid::cellOpened);
    // One cell from each row of the grid.
    for (int n : {0, 7}) {
        const QList<QWidget *> controls = cellControls(frm, n);
        for (QWidget *w : controls)
            w->show();
        // A bare spot of the frame: left of the thumbnail, which begins at x = 10, and between its
        // lower edge at 90 and the name at 100.
        QTest::mouseDClick(controls[0], Qt::LeftButton, {}, QPoint(3, 95));
        QTest::mouseDClick(controls[2], Qt::LeftButton);
        QTest::mouseDClick(controls[3], Qt::LeftButton);
        // Checked before the thumbnail is clicked, so that a signal from the frame or a caption
        // cannot pass for the thumbnail's.
        QCOMPARE(spy.count(), 0);
        QTest::mouseDClick(controls[1], Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        // takeFirst() also empties the spy, so the counts start from 0 for the next cell.
        QCOMPARE(spy.takeFirst().at(0).toInt(), n);
    }
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestMainFrm)
#include "tst_mainfrm.moc"
