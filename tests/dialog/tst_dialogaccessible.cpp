// What a screen reader is told about the file dialog, read through Qt's accessibility
// interfaces as the AT-SPI bridge reads them.

#include "tests/dialog/dialogsandbox.h"

// Local
#include "dialog/drivelist.h"
#include "tests/window/accessibility.h"

// Qt
#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>

using namespace vuk;
using vuk::test::accessible;
using vuk::test::nameOf;
using vuk::test::tree;

class TestDialogAccessible : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aDialogWindow();
    void controlsNamedForWhatTheyAre_data();
    void controlsNamedForWhatTheyAre();
    void everyShownControlNamed_data();
    void everyShownControlNamed();
    void folderEntriesNamedWithoutIndentation();

private:
    std::unique_ptr<DialogSandbox> m_box;
};

void TestDialogAccessible::init()
{
    m_box = std::make_unique<DialogSandbox>();
    QVERIFY(m_box->ready());
}

void TestDialogAccessible::cleanup()
{
    m_box.reset();
}

// A dialog to assistive technology, still a window of its own with no owner.
void TestDialogAccessible::aDialogWindow()
{
    DiaLog *dialog = m_box->command("mnuDirSel");
    QVERIFY(dialog);
    QAccessibleInterface *iface = accessible(dialog);
    QCOMPARE(iface->role(), QAccessible::Dialog);
    QCOMPARE(nameOf(iface), QStringLiteral("ﾀﾞｲｱﾛｸﾞ"));
    QCOMPARE(dialog->windowType(), Qt::Window);
    QVERIFY(!dialog->parentWidget());
    QVERIFY(!dialog->isModal());
}

void TestDialogAccessible::controlsNamedForWhatTheyAre_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("drive box") << "Drive1" << int(QAccessible::ComboBox)
                               << QStringLiteral("ﾄﾞﾗｲﾌﾞ");
    QTest::newRow("folder list") << "Dir1" << int(QAccessible::List) << QStringLiteral("ﾌｫﾙﾀﾞ");
    QTest::newRow("file list") << "File1" << int(QAccessible::List) << QStringLiteral("ﾌｧｲﾙ");
    QTest::newRow("name box") << "Text1" << int(QAccessible::EditableText)
                              << QStringLiteral("名前");
    QTest::newRow("OK") << "com_OK" << int(QAccessible::Button) << QStringLiteral("OK");
    QTest::newRow("Cancel") << "com_Can" << int(QAccessible::Button) << QStringLiteral("ｷｬﾝｾﾙ");
    QTest::newRow("MakeDir") << "MakeDir" << int(QAccessible::Button)
                             << QStringLiteral("ﾌｫﾙﾀﾞ作成");
}

void TestDialogAccessible::controlsNamedForWhatTheyAre()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    DiaLog *dialog = m_box->command("mnuSave");
    QVERIFY(dialog);
    auto *widget = dialog->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(int(accessible(widget)->role()), role);
    QCOMPARE(nameOf(accessible(widget)), name);
    // The drive box tells its value apart from its name.
    if (control == QLatin1String("Drive1"))
        QCOMPARE(accessible(widget)->text(QAccessible::Value), dialog->Drive1()->currentText());
}

void TestDialogAccessible::everyShownControlNamed_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("import") << "mnuDirSel";
    QTest::newRow("save") << "mnuSave";
    QTest::newRow("open") << "mnuOpn";
}

// Whatever shows in the dialog, in each mode, reads as something: the lists' entries by
// their names, the buttons by their captions.
void TestDialogAccessible::everyShownControlNamed()
{
    QFETCH(QString, command);
    DiaLog *dialog = m_box->command(command.toLatin1().constData());
    QVERIFY(dialog);
    for (QAccessibleInterface *iface : tree(accessible(dialog))) {
        if (iface->state().invisible || iface->role() == QAccessible::ScrollBar ||
            iface->role() == QAccessible::Client)
            continue;
        QVERIFY2(!nameOf(iface).isEmpty(),
                 qPrintable(QStringLiteral("role %1 of %2")
                                .arg(int(iface->role()))
                                .arg(iface->object() ? iface->object()->objectName()
                                                     : QStringLiteral("an entry"))));
    }
}

// The folder list draws the tree by indenting each entry a step a level; a screen reader
// reads the folder's name alone.
void TestDialogAccessible::folderEntriesNamedWithoutIndentation()
{
    DiaLog *dialog = m_box->command("mnuDirSel");
    QVERIFY(dialog);
    QVERIFY(enterFolder(dialog, m_box->path("images")));
    DirList *dir1 = dialog->Dir1();
    QAccessibleInterface *list = accessible(dir1);

    QStringList expected{QStringLiteral("/")};
    expected += m_box->path("images").split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        names << nameOf(list->child(i));
    QCOMPARE(names, expected);
}

QTEST_MAIN(TestDialogAccessible)
#include "tst_dialogaccessible.moc"
