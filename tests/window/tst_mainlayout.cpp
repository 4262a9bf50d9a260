#include "window/mainlayout.h"

#include <QTest>

using namespace vuk;

class TestMainLayout : public QObject
{
    Q_OBJECT

private slots:
    void twips_data();
    void twips();
    void startup_data();
    void startup();
    void content();
    void cells();
    void albumLayout_data();
    void albumLayout();
};

void TestMainLayout::twips_data()
{
    QTest::addColumn<double>("dpiX");
    QTest::addColumn<double>("dpiY");
    QTest::addColumn<float>("twipsX");
    QTest::addColumn<int>("twipsY");

    QTest::newRow("96 dpi") << 96.0 << 96.0 << 15.0f << 15;
    QTest::newRow("12.5 halves down to even") << 115.2 << 115.2 << 12.5f << 12;
    QTest::newRow("13.5 halves up to even") << 96.0 << 1440 / 13.5 << 15.0f << 14;
    QTest::newRow("144 dpi") << 144.0 << 144.0 << 10.0f << 10;
    QTest::newRow("x kept unrounded") << 120.0 << 120.0 << 12.0f << 12;
    QTest::newRow("x fraction") << 1440 / 13.25 << 96.0 << 13.25f << 15;
}

void TestMainLayout::twips()
{
    QFETCH(double, dpiX);
    QFETCH(double, dpiY);
    QFETCH(float, twipsX);
    QFETCH(int, twipsY);
    const Twips t = measureTwips(dpiX, dpiY);
    QCOMPARE(t.x, twipsX);
    QCOMPARE(int(t.y), twipsY);
}

void TestMainLayout::startup_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("loadedWidth");
    QTest::addColumn<int>("toolbarHeight");
    QTest::addColumn<double>("tppX");
    QTest::addColumn<double>("tppY");
    QTest::addColumn<double>("widthTwips");
    QTest::addColumn<double>("heightTwips");
    QTest::addColumn<QRect>("outer");

    // 1024 / 3 = 341.33: the top is a third of the screen height.
    QTest::newRow("15 twips, toolbar 28") << QSize(1280, 1024) << 640 << 28 << 15.0 << 15.0
                                          << 4800.0 << 68.0 * 15 << QRect(320, 341, 320, 68);
    QTest::newRow("15 twips, wide loaded window")
        << QSize(1920, 1080) << 800 << 30 << 15.0 << 15.0 << 4800.0 << 70.0 * 15
        << QRect(560, 360, 320, 70);
    // TwipsY is 12 while the screen has 12.5: the height is (H + 40) * 12 twips, which
    // the screen shows as 816 / 12.5 = 65.28 pixels.
    QTest::newRow("12.5 twips") << QSize(1280, 1024) << 640 << 28 << 12.5 << 12.5 << 4000.0
                                << 68.0 * 12 << QRect(320, 341, 320, 65);
}

void TestMainLayout::startup()
{
    QFETCH(QSize, screen);
    QFETCH(int, loadedWidth);
    QFETCH(int, toolbarHeight);
    QFETCH(double, tppX);
    QFETCH(double, tppY);
    QFETCH(double, widthTwips);
    QFETCH(double, heightTwips);
    QFETCH(QRect, outer);

    StartupInput in;
    in.screen = screen;
    in.loadedWidth = loadedWidth;
    in.toolbarHeight = toolbarHeight;
    in.twipsPerPixelX = tppX;
    in.twipsPerPixelY = tppY;
    const StartupGeometry g = startupGeometry(in);

    QCOMPARE(g.widthTwips, widthTwips);
    QCOMPARE(g.heightTwips, heightTwips);
    QCOMPARE(g.topTwips, screen.height() * tppY / 3);
    QCOMPARE(g.outer, outer);
    // Centred for the loaded width, not for the new 320: right margin - left margin = W - 320.
    const int leftMargin = g.outer.left();
    const int rightMargin = screen.width() - (g.outer.left() + 320);
    QCOMPARE(rightMargin - leftMargin, loadedWidth - 320);
}

void TestMainLayout::content()
{
    // Client area 320 x 50, scroll bar loaded 17 wide, MainPic with a 2-pixel border.
    const ContentGeometry c = contentGeometry(QSize(320, 50), 17, 2, 28);
    QCOMPARE(c.mainPic, QRect(0, 0, 303, 450));
    // Left from the loaded width: MainPic's inner width 299 - 17; then narrowed to 15.
    QCOMPARE(c.scr, QRect(282, 28, 15, 50));
    QCOMPARE(c.scr.right() + 1, 299 - 17 + 15);
}

// The start-up places each frame from the one before; the ten land on a grid of 110 x 160.
void TestMainLayout::cells()
{
    const int top = 28 + CellGap; // below a toolbar of 28
    QRect frame(QPoint(CellLeft, top), CellFrameSize);
    QCOMPARE(frame, QRect(30, 38, 100, 150));
    for (int n = 1; n < 10; ++n) {
        frame.moveTopLeft(nextCellPosition(n, frame, CellFrameSize.height()));
        QCOMPARE(frame.topLeft(), QPoint(30 + 110 * (n % 5), top + 160 * (n / 5)));
    }
}

void TestMainLayout::albumLayout_data()
{
    QTest::addColumn<double>("pixelTwipsX");
    QTest::addColumn<double>("pixelTwipsY");
    QTest::addColumn<QSize>("outer");
    QTest::newRow("15 twips per pixel") << 15.0 << 15.0 << QSize(640, 480);
    QTest::newRow("10 twips per pixel") << 10.0 << 10.0 << QSize(640, 480);
    // The height goes through the rounded TwipsY: 12 x 480 twips at 12.5 twips a pixel.
    QTest::newRow("12.5 twips per pixel") << 12.5 << 12.5 << QSize(640, 461);
}

void TestMainLayout::albumLayout()
{
    QFETCH(double, pixelTwipsX);
    QFETCH(double, pixelTwipsY);
    QFETCH(QSize, outer);
    const vuk::Twips twips = vuk::measureTwips(1440 / pixelTwipsX, 1440 / pixelTwipsY);
    QCOMPARE(vuk::albumOuterSize(twips, pixelTwipsX, pixelTwipsY), outer);

    // Scr keeps its top (the toolbar's height) and goes along the right edge down to the
    // status bar; MainPic ends where it begins.
    const vuk::AlbumContent c =
        vuk::albumContentGeometry(QSize(640, 438), QRect(287, 30, 15, 42), 17, 30);
    QCOMPARE(c.scr, QRect(625, 30, 15, 438 - 17 - 30));
    QCOMPARE(c.mainPicWidth, 625);
}

QTEST_GUILESS_MAIN(TestMainLayout)
#include "tst_mainlayout.moc"
