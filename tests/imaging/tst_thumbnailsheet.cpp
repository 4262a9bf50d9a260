/*
 * Puts plain coloured thumbnails on a ThumbnailSheet and checks the sheet pixel by pixel. The
 * sheet is 400 x 1600 and holds 100 slots of 80 x 80, five to a row, filled from the top left.
 * Since onlyInside compares the whole image, a test fails both when the thumbnail is misplaced and
 * when anything outside it is touched.
 */
#include "imaging/thumbnailsheet.h"

// Qt
#include <QTest>

using namespace vuk;

namespace {

// RGB32 is also the sheet's own format, so a slot can be compared with such an image directly.
QImage solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// True when `image` holds `colour` everywhere inside `inside` and the background
// everywhere else.
bool onlyInside(const QImage &image, const QRect &inside, QRgb colour)
{
    const QRgb background = ThumbnailSheet::background().rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != (inside.contains(x, y) ? colour : background))
                return false;
    return true;
}

} // namespace

class TestThumbnailSheet : public QObject
{
    Q_OBJECT

private slots:
    void blankSheet();
    void slotPlacement_data();
    void slotPlacement();
    void smallerThumbnail();
    void largerThumbnailStaysInItsSlot();
    void setImage();
};

void TestThumbnailSheet::blankSheet()
{
    ThumbnailSheet sheet;
    QCOMPARE(sheet.image().size(), QSize(400, 1600));
    // A null QRect contains no point, so the colour 0 is never used and the whole sheet has to be
    // background.
    QVERIFY(onlyInside(sheet.image(), QRect(), 0));

    sheet.putThumbnail(7, solid(80, 80, qRgb(1, 2, 3)));
    sheet.clear();
    QVERIFY(onlyInside(sheet.image(), QRect(), 0));
}

void TestThumbnailSheet::slotPlacement_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("0") << 0 << QPoint(0, 0);
    QTest::newRow("4") << 4 << QPoint(320, 0);
    QTest::newRow("5") << 5 << QPoint(0, 80);
    // 12 % 5 = 2 gives the column and 12 / 5 = 2 the row, each times 80.
    QTest::newRow("12") << 12 << QPoint(160, 160);
    QTest::newRow("99") << 99 << QPoint(320, 1520);
}

void TestThumbnailSheet::slotPlacement()
{
    QFETCH(int, index);
    QFETCH(QPoint, origin);
    QCOMPARE(ThumbnailSheet::slotOrigin(index), origin);

    const QRgb red = qRgb(200, 0, 0);
    ThumbnailSheet sheet;
    sheet.putThumbnail(index, solid(80, 80, red));
    QVERIFY(onlyInside(sheet.image(), QRect(origin, QSize(80, 80)), red));
    QCOMPARE(sheet.slot(index), solid(80, 80, red));
}

// A landscape thumbnail fills the top of its slot; the rest is background, also where an
// earlier, larger thumbnail lay in the same slot.
void TestThumbnailSheet::smallerThumbnail()
{
    const QRgb blue = qRgb(0, 0, 220);
    ThumbnailSheet sheet;
    sheet.putThumbnail(12, solid(80, 80, qRgb(0, 150, 0)));
    // Rows 53 to 79 of the slot are still green from the call before and have to be repainted.
    sheet.putThumbnail(12, solid(80, 53, blue));
    QVERIFY(onlyInside(sheet.image(), QRect(160, 160, 80, 53), blue));

    sheet.putThumbnail(12, solid(30, 80, blue));
    QVERIFY(onlyInside(sheet.slot(12), QRect(0, 0, 30, 80), blue));
}

void TestThumbnailSheet::largerThumbnailStaysInItsSlot()
{
    const QRgb grey = qRgb(90, 90, 90);
    ThumbnailSheet sheet;
    // Slot 6 starts at (80, 80). Unbounded, 120 x 100 would reach 40 pixels into slot 7 and 20
    // into slot 11.
    sheet.putThumbnail(6, solid(120, 100, grey));
    QVERIFY(onlyInside(sheet.image(), QRect(80, 80, 80, 80), grey));
}

void TestThumbnailSheet::setImage()
{
    ThumbnailSheet sheet;
    // One row short is enough to be refused, and the sheet then stays as it was.
    QVERIFY(!sheet.setImage(solid(400, 1599, qRgb(1, 1, 1))));
    QVERIFY(onlyInside(sheet.image(), QRect(), 0));

    // The right size in another format is accepted, but converted to RGB32.
    QImage opened(400, 1600, QImage::Format_RGB888);
    opened.fill(qRgb(5, 6, 7));
    QVERIFY(sheet.setImage(opened));
    QCOMPARE(sheet.image().format(), QImage::Format_RGB32);
    QCOMPARE(sheet.slot(99), solid(80, 80, qRgb(5, 6, 7)));
}

QTEST_GUILESS_MAIN(TestThumbnailSheet)
#include "tst_thumbnailsheet.moc"
