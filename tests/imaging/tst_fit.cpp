/*
 * Checks the size arithmetic of fitSize, the pixels that fitImage produces and the block averages
 * of BoxReducer, on small pictures whose results can be worked out by hand. QtTest runs each
 * function ending in _data first and then calls its partner once for each row. A BoxReducer takes
 * its input row by row through addRow or addUniformRow, and finish() hands over the picture after
 * the last one.
 */
#include "imaging/boxreducer.h"
#include "imaging/imagefit.h"

#include <QtTest>

using namespace vuk;

class TestFit : public QObject
{
    Q_OBJECT

private slots:
    void fitSize_data();
    void fitSize();
    void reductionAverages();
    void alphaBecomesWhite();
    void boxReducerEdgesAndOrder_data();
    void boxReducerEdgesAndOrder();
    void boxReducerUniformRows();
};

void TestFit::fitSize_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("fitted");
    const QSize thumb(80, 80);
    QTest::newRow("1 x 1 stays") << QSize(1, 1) << thumb << QSize(1, 1);
    QTest::newRow("80 x 80 stays") << QSize(80, 80) << thumb << QSize(80, 80);
    QTest::newRow("smaller is not enlarged") << QSize(40, 20) << thumb << QSize(40, 20);
    // The height decides here: 81 × 80 / 1000 = 6.48, which rounds to 6.
    QTest::newRow("81 x 1000") << QSize(81, 1000) << thumb << QSize(6, 80);
    QTest::newRow("4000 x 3000") << QSize(4000, 3000) << thumb << QSize(80, 60);
    QTest::newRow("3000 x 4000") << QSize(3000, 4000) << thumb << QSize(60, 80);
    // Only the width is over, yet both sides shrink: 80 × 80 / 81 = 79.01.
    QTest::newRow("81 x 80, one side over") << QSize(81, 80) << thumb << QSize(80, 79);
    // 81 × 80 / 160 = 40.5, and the half goes up to 41.
    QTest::newRow("160 x 81 rounds") << QSize(160, 81) << thumb << QSize(80, 41);
    // The height would come to 80 / 32767, which rounds to 0; a side is held at 1 so that the
    // result stays a usable picture.
    QTest::newRow("32767 x 1 keeps a row") << QSize(32767, 1) << thumb << QSize(80, 1);
    QTest::newRow("1 x 32767 keeps a column") << QSize(1, 32767) << thumb << QSize(1, 80);
    QTest::newRow("32767 x 32767") << QSize(32767, 32767) << thumb << QSize(80, 80);
    QTest::newRow("screen, landscape")
        << QSize(4000, 3000) << QSize(1920, 1080) << QSize(1440, 1080);
    QTest::newRow("screen, wide") << QSize(6000, 1000) << QSize(1920, 1080) << QSize(1920, 320);
    QTest::newRow("no box: full size") << QSize(4000, 3000) << QSize() << QSize(4000, 3000);
    QTest::newRow("empty box: full size") << QSize(4000, 3000) << QSize(0, 80) << QSize(4000, 3000);
}

void TestFit::fitSize()
{
    QFETCH(QSize, image);
    QFETCH(QSize, box);
    QFETCH(QSize, fitted);
    QCOMPARE(vuk::fitSize(image, box), fitted);
}

// A one-pixel checkerboard halved must come out mid-grey everywhere: a point sample would
// give black or white.
void TestFit::reductionAverages()
{
    QImage board(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < board.height(); ++y) {
        for (int x = 0; x < board.width(); ++x)
            board.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    // Each output pixel covers 2 × 2 input pixels, two black and two white, with a mean of 127.5.
    // That is why the check below allows 2 either side of 128.
    const QImage fitted = fitImage(board, QSize(80, 80));
    QCOMPARE(fitted.size(), QSize(80, 60));
    QCOMPARE(fitted.format(), QImage::Format_RGB32);
    for (int y = 0; y < fitted.height(); ++y) {
        for (int x = 0; x < fitted.width(); ++x)
            QVERIFY2(qAbs(qGray(fitted.pixel(x, y)) - 128) <= 2, qPrintable(QString::number(x)));
    }
}

void TestFit::alphaBecomesWhite()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    // 4 × 4 already lies inside the box, so nothing is blended with a neighbour and the colours
    // can be compared exactly.
    const QImage fitted = fitImage(image, QSize(80, 80));
    QCOMPARE(fitted.format(), QImage::Format_RGB32);
    QCOMPARE(fitted.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(fitted.pixel(3, 3), qRgb(255, 255, 255));
}

void TestFit::boxReducerEdgesAndOrder_data()
{
    QTest::addColumn<bool>("bottomUp");
    QTest::newRow("top-down") << false;
    QTest::newRow("bottom-up") << true;
}

// 5 x 3 by 2: the right column and the bottom row are partial blocks, averaged over the
// pixels they hold, whichever order the rows come in.
void TestFit::boxReducerEdgesAndOrder()
{
    QFETCH(bool, bottomUp);
    const int values[3][5] = {{0, 10, 20, 30, 40}, {50, 60, 70, 80, 90}, {100, 110, 120, 130, 250}};
    BoxReducer reducer(5, 3, 2);
    QCOMPARE(reducer.outputSize(), QSize(3, 2));
    for (int i = 0; i < 3; ++i) {
        const int y = bottomUp ? 2 - i : i;
        // Red carries the value and blue its complement, so swapped channels show up as well as
        // wrong sums.
        QRgb row[5];
        for (int x = 0; x < 5; ++x)
            row[x] = qRgb(values[y][x], 0, 255 - values[y][x]);
        reducer.addRow(y, row);
    }
    const QImage out = reducer.finish();
    // (0+10+50+60)/4, (20+30+70+80)/4, (40+90)/2; (100+110)/2, (120+130)/2, 250.
    const int expected[2][3] = {{30, 50, 65}, {105, 125, 250}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            QCOMPARE(out.pixel(x, y), qRgb(expected[y][x], 0, 255 - expected[y][x]));
    }
}

// A row of one colour, summed without its pixels, reduces exactly as the same row given
// pixel by pixel, the narrower last column included.
void TestFit::boxReducerUniformRows()
{
    const QRgb colours[3] = {qRgb(255, 255, 255), qRgb(10, 200, 30), qRgb(0, 0, 0)};
    BoxReducer uniform(5, 5, 2), pixels(5, 5, 2);
    for (int y = 0; y < 5; ++y) {
        const QRgb colour = colours[y % 3];
        QRgb row[5];
        // Row 2 is grey and goes to both reducers pixel by pixel. Rows 2 and 3 share a block, so
        // in the first reducer this block mixes both ways of adding a row.
        std::fill(std::begin(row), std::end(row), y == 2 ? qRgb(90, 90, 90) : colour);
        pixels.addRow(y, row);
        if (y == 2)
            uniform.addRow(y, row);
        else
            uniform.addUniformRow(y, colour);
    }
    QCOMPARE(uniform.finish(), pixels.finish());
}

QTEST_GUILESS_MAIN(TestFit)
#include "tst_fit.moc"
