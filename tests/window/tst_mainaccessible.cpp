// What a screen reader is told about the main window, read through Qt's accessibility
// interfaces as the AT-SPI bridge reads them.

#include "accessibility.h"
#include "cellpart.h"

#include "core/sengen.h"
#include "imaging/thumbnailsheet.h"
#include "window/cellgrid.h"
#include "window/mainbas.h"
#include "window/mainfrm.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTest>

#include <memory>

using namespace vuk;
using vuk::test::accessible;
using vuk::test::cellPart;
using vuk::test::nameOf;
using vuk::test::tree;

namespace {

const char *const CellArrays[] = {"Pic", "img", "Lab_Nam", "Lab_Siz"};

} // namespace

class TestMainAccessible : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsNamedForWhatTheyAre();
    void everyButtonNamed();
    void cellsNameTheirImageWhileShown();
    void hiddenCellsHaveNoNames();
    void focusedCellNamesItsImage();

private:
    Sengen m_sengen;
    ThumbnailSheet m_sheet;
    std::unique_ptr<MainFrm> m_frm;
};

void TestMainAccessible::init()
{
    m_sengen = Sengen{};
    m_sheet.clear();
    m_frm = InitMain(m_sengen, m_sheet);
}

void TestMainAccessible::cleanup()
{
    m_frm.reset();
}

void TestMainAccessible::controlsNamedForWhatTheyAre()
{
    const MainFrm &frm = *m_frm;
    const auto *grip = frm.StBar()->findChild<QSizeGrip *>();
    QVERIFY(grip);
    const struct
    {
        const QObject *control;
        QAccessible::Role role;
        QString name;
    } expected[] = {
        {frm.Scr(), QAccessible::ScrollBar, QStringLiteral("ｱﾙﾊﾞﾑのｽｸﾛｰﾙ")},
        {frm.MainPic(), QAccessible::Border, QStringLiteral("ｻﾑﾈｲﾙ")},
        {grip, QAccessible::Grip, QStringLiteral("ｻｲｽﾞ変更")},
    };
    for (const auto &e : expected) {
        QCOMPARE(accessible(e.control)->role(), e.role);
        QCOMPARE(nameOf(e.control), e.name);
        QVERIFY(!accessible(e.control)->state().invisible);
    }
}

// The four command buttons read as their tooltips, and so does the toolbar's own button
// for what a narrow window cuts off, hidden as long as everything fits.
void TestMainAccessible::everyButtonNamed()
{
    QStringList names;
    for (QAccessibleInterface *iface : tree(accessible(m_frm.get()))) {
        if (const auto *button = qobject_cast<const QAbstractButton *>(iface->object())) {
            QCOMPARE(iface->text(QAccessible::Name), button->toolTip());
            names << button->toolTip();
        }
    }
    names.sort();
    QStringList expected{QStringLiteral("その他のﾎﾞﾀﾝ"), QStringLiteral("新規作成"),
                         QStringLiteral("ｱﾙﾊﾞﾑ開く"), QStringLiteral("保存"),
                         QStringLiteral("ﾎﾙﾀﾞｰ検索")};
    expected.sort();
    QCOMPARE(names, expected);
}

void TestMainAccessible::cellsNameTheirImageWhileShown()
{
    MainFrm &frm = *m_frm;
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::red);
    frm.cells().show(7, picture, QStringLiteral("海.jpg"), QStringLiteral(" 160 x 120"));

    const struct
    {
        const char *array;
        QAccessible::Role role;
        QString name;
    } parts[] = {
        {"Pic", QAccessible::Grouping, QStringLiteral("海.jpg")},
        {"img", QAccessible::Graphic, QStringLiteral("海.jpg")},
        {"Lab_Nam", QAccessible::StaticText, QStringLiteral("海.jpg")},
        {"Lab_Siz", QAccessible::StaticText, QStringLiteral(" 160 x 120")},
    };
    for (const auto &part : parts) {
        const QWidget *control = cellPart(frm, part.array, 7);
        QCOMPARE(accessible(control)->role(), part.role);
        QCOMPARE(nameOf(control), part.name);
        QVERIFY(!accessible(control)->state().invisible);
    }
    QVERIFY(accessible(cellPart(frm, "Pic", 7))->state().focusable);

    // The band shift moves a lower cell's captions up: the names go with them.
    frm.cells().setCaptions(7, QStringLiteral("山.bmp"), QStringLiteral(" 1 x 1"));
    QCOMPARE(nameOf(cellPart(frm, "Pic", 7)), QStringLiteral("山.bmp"));
    QCOMPARE(nameOf(cellPart(frm, "img", 7)), QStringLiteral("山.bmp"));
    QCOMPARE(nameOf(cellPart(frm, "Lab_Siz", 7)), QStringLiteral(" 1 x 1"));
}

// A cell not on screen says nothing: the design captions "Label1" and "Label2" of a cell
// never shown are nowhere in the tree, and a cell hidden by its frame alone (New) no
// longer names the image it showed.
void TestMainAccessible::hiddenCellsHaveNoNames()
{
    MainFrm &frm = *m_frm;
    QCOMPARE(frm.cells().nameText(0), QStringLiteral("Label1"));
    for (QAccessibleInterface *iface : tree(accessible(&frm))) {
        const QString name = iface->text(QAccessible::Name);
        QVERIFY2(name != QLatin1String("Label1") && name != QLatin1String("Label2"),
                 qPrintable(iface->object()->objectName()));
    }

    frm.cells().show(2, QImage(), QStringLiteral("a.jpg"), QStringLiteral(" 1 x 1"));
    frm.cells().hideFrame(2);
    for (const char *array : CellArrays) {
        const QWidget *control = cellPart(frm, array, 2);
        QVERIFY(accessible(control)->state().invisible);
        QCOMPARE(nameOf(control), QString());
    }
    // Its captions stay for the cell's next showing.
    QCOMPARE(frm.cells().nameText(2), QStringLiteral("a.jpg"));

    frm.cells().setVisible(2, true);
    QCOMPARE(nameOf(cellPart(frm, "img", 2)), QStringLiteral("a.jpg"));
    frm.cells().setVisible(2, false);
    QCOMPARE(nameOf(cellPart(frm, "Lab_Nam", 2)), QString());
}

// The keyboard reaches each shown cell, and what it lands on names the image.
void TestMainAccessible::focusedCellNamesItsImage()
{
    MainFrm &frm = *m_frm;
    frm.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frm));
    frm.cells().show(4, QImage(), QStringLiteral("x.bmp"), QStringLiteral(" 2 x 2"));
    frm.cells().show(5, QImage(), QStringLiteral("y.bmp"), QStringLiteral(" 2 x 2"));
    frm.cells().focusCell(4);
    QAccessibleInterface *focused = accessible(QApplication::focusWidget());
    QVERIFY(focused->state().focused);
    QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("x.bmp"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    focused = accessible(QApplication::focusWidget());
    QCOMPARE(focused->role(), QAccessible::Grouping);
    QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("y.bmp"));
}

QTEST_MAIN(TestMainAccessible)
#include "tst_mainaccessible.moc"
