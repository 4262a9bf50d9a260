/*
 * Tests the thumbnail box by its pixels and its signal. grab() shows what the box paints,
 * background included, while picture() gives the stored image, which setPicture replaces, copyFrom
 * builds up piece by piece and clearPicture empties.
 */
#include "window/thumbbox.h"

#include <QSignalSpy>
#include <QTest>

using namespace vuk;

namespace {

QImage filled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestThumbBox : public QObject
{
    Q_OBJECT

private slots:
    void pictureOverCyan();
    void blockCopy();
    void doubleClick();
};

void TestThumbBox::pictureOverCyan()
{
    ThumbBox box;
    box.resize(80, 80);
    const QColor cyan(128, 255, 255);
    QCOMPARE(box.grab().toImage().pixelColor(40, 40), cyan);

    // A picture smaller than the box sits at its top-left corner; the rest stays cyan.
    box.setPicture(filled(QSize(50, 30), Qt::red));
    const QImage shown = box.grab().toImage();
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::red));
    // A 50 x 30 picture covers x 0 to 49 and y 0 to 29, so this is its last pixel; x = 50 and y =
    // 30 below are the first ones outside.
    QCOMPARE(shown.pixelColor(49, 29), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(50, 10), cyan);
    QCOMPARE(shown.pixelColor(10, 30), cyan);

    box.clearPicture();
    QVERIFY(box.picture().isNull());
    QCOMPARE(box.grab().toImage().pixelColor(0, 0), cyan);
}

void TestThumbBox::blockCopy()
{
    // A sheet row of two slots: green, then blue.
    QImage sheet = filled(QSize(160, 80), Qt::green);
    for (int y = 0; y < 80; ++y)
        for (int x = 80; x < 160; ++x)
            sheet.setPixelColor(x, y, Qt::blue);

    ThumbBox box;
    box.resize(80, 80);
    // Without a target point the block lands at (0, 0), so the blue slot's x = 80 becomes x = 0 in
    // the box.
    box.copyFrom(sheet, QRect(80, 0, 80, 80));
    QCOMPARE(box.picture().size(), QSize(80, 80));
    QCOMPARE(box.picture().pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(box.picture().pixelColor(79, 79), QColor(Qt::blue));

    // A partial copy onto an empty box leaves cyan where nothing landed, and a later copy
    // overwrites only its own rectangle.
    ThumbBox partial;
    partial.resize(80, 80);
    partial.copyFrom(sheet, QRect(0, 0, 30, 30), QPoint(10, 10));
    QCOMPARE(partial.picture().pixelColor(10, 10), QColor(Qt::green));
    QCOMPARE(partial.picture().pixelColor(5, 5), ThumbBox::background());
    // Blue lands on 0 to 4 in both directions. The green block from before covers 10 to 39, so
    // (20, 20) has to survive.
    partial.copyFrom(sheet, QRect(100, 0, 5, 5));
    QCOMPARE(partial.picture().pixelColor(2, 2), QColor(Qt::blue));
    QCOMPARE(partial.picture().pixelColor(20, 20), QColor(Qt::green));
    QCOMPARE(partial.grab().toImage().pixelColor(20, 20), QColor(Qt::green));
}

void TestThumbBox::doubleClick()
{
    ThumbBox box;
    box.resize(80, 80);
    QSignalSpy spy(&box, &ThumbBox::doubleClicked);
    QTest::mouseClick(&box, Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    // A double click contains ordinary presses and releases as well, yet the signal must come just
    // once.
    QTest::mouseDClick(&box, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(TestThumbBox)
#include "tst_thumbbox.moc"
