// Local
#include "widgets/windowframe.h"

// Qt
#include <QTest>
#include <QWidget>
#include <QWindow>

using namespace vuk;

// The offscreen platform gives every window with a handle a frame of a few pixels.
class TestWindowFrame : public QObject
{
    Q_OBJECT

private slots:
    void noFrameBeforeTheWindowHasAHandle();
    void placedByItsOuterRectangle();
};

void TestWindowFrame::noFrameBeforeTheWindowHasAHandle()
{
    QWidget window;
    window.setGeometry(40, 30, 200, 100);
    // Without winId() or show() the widget has no QWindow to ask for margins, so the frame counts
    // as zero and both rectangle conversions give back plain client rectangles.
    QCOMPARE(windowFrame(window), QMargins());
    QCOMPARE(outerGeometry(window), QRect(40, 30, 200, 100));
    QCOMPARE(clientRectForOuter(window, QRect(0, 0, 300, 200)), QRect(0, 0, 300, 200));
}

void TestWindowFrame::placedByItsOuterRectangle()
{
    QWidget window;
    window.winId();
    const QMargins frame = window.windowHandle()->frameMargins();
    // With a null frame the checks below would hold even if the margins were ignored.
    QVERIFY(!frame.isNull());
    QCOMPARE(windowFrame(window), frame);

    const QRect outer(10, 20, 300, 200);
    // setGeometry() places the client area, so the outer rectangle has to shrink first: with
    // margins of 2 on each side, (10, 20, 300, 200) would become (12, 22, 296, 196).
    window.setGeometry(clientRectForOuter(window, outer));
    QCOMPARE(window.geometry(), outer.marginsRemoved(frame));
    QCOMPARE(outerGeometry(window), outer);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(outerGeometry(window), outer);
}

QTEST_MAIN(TestWindowFrame)
#include "tst_windowframe.moc"
