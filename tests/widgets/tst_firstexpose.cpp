// Local
#include "widgets/firstexpose.h"

// Qt
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

using namespace vuk;

class TestFirstExpose : public QObject
{
    Q_OBJECT

private slots:
    void runsOnceWhenTheWindowIsFirstOnScreen();
    void deletedBeforeItRunsDoesNothing();
};

void TestFirstExpose::runsOnceWhenTheWindowIsFirstOnScreen()
{
    QWidget window;
    // Creates the native window while the widget is still hidden, so windowHandle() is not null
    // when the hook's callback asks it.
    window.winId();
    QList<bool> exposedAtRun;
    QPointer<FirstExpose> hook(
        new FirstExpose(window, [&] { exposedAtRun.append(window.windowHandle()->isExposed()); }));
    // A handle alone must not set off the hook, so the pending events are let through and the list
    // must stay empty.
    QCoreApplication::processEvents();
    QVERIFY(exposedAtRun.isEmpty());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // One entry means one run, and its value true means the window was already exposed when the
    // callback ran.
    QCOMPARE(exposedAtRun, QList<bool>{true});
    // Gone once it has run: hidden and shown again, the window runs nothing more.
    QTRY_VERIFY(!hook);
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(exposedAtRun, QList<bool>{true});
}

void TestFirstExpose::deletedBeforeItRunsDoesNothing()
{
    QWidget window;
    window.winId();
    int runs = 0;
    // The hook is gone before the window is shown, so the first exposure has nothing left to call.
    delete new FirstExpose(window, [&] { ++runs; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
}

QTEST_MAIN(TestFirstExpose)
#include "tst_firstexpose.moc"
