#include "core/sengen.h"
#include "imaging/thumbnailsheet.h"
#include "window/mainbas.h"
#include "window/mainfrm.h"

#include <QCloseEvent>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace vuk;

namespace {

// Another top-level window, standing in for the file dialog, that counts its close events.
class OtherWindow : public QWidget
{
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closes;
        QWidget::closeEvent(event);
    }
};

} // namespace

// Ending the program stops the event loop, so each case runs the loop itself.
class TestMainExit : public QObject
{
    Q_OBJECT

private slots:
    void endsAtOnce_data();
    void endsAtOnce();
};

void TestMainExit::endsAtOnce_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("Exit command") << true;
    QTest::newRow("closing the main window") << false;
}

void TestMainExit::endsAtOnce()
{
    QFETCH(bool, byMenu);
    Sengen sengen;
    ThumbnailSheet sheet;
    std::unique_ptr<MainFrm> frm = InitMain(sengen, sheet);
    OtherWindow dialog;
    dialog.show();

    QTimer::singleShot(0, frm.get(), [&] {
        if (byMenu)
            frm->menuAction("mnuEnd")->trigger();
        else
            frm->close();
    });
    bool stuck = false;
    QTimer::singleShot(5000, [&] {
        stuck = true;
        QCoreApplication::exit(1);
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!stuck);
    QCOMPARE(dialog.closes, 0);
}

QTEST_MAIN(TestMainExit)
#include "tst_mainexit.moc"
