// Local
#include "tests/app/programdriver.h"
#include "tests/support/importfixtures.h"

// Qt
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// std
#include <memory>

using namespace vuk;
using namespace vuk::test;

namespace {

constexpr int ImageCount = 12;

// What a key did, as the user sees it: the program ending, the menu that opened, the dialog
// shown with its mode and its file list's pattern, or the cells.
QString seenAfterKey(StartedProgram &p)
{
    if (p.frm().exitRequested())
        return QStringLiteral("exit");
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        QStringList items;
        for (QAction *item : menu->actions())
            items.append(item->text() + (item->isEnabled() ? QString() : QStringLiteral("(off)")));
        return menu->title() + u':' + items.join(u' ');
    }
    if (DiaLog *dialog = p.program.dialogs().dialog(); dialog && dialog->isVisible())
        return QStringLiteral("dialog %1 %2")
            .arg(int(p.sengen().DlgMode))
            .arg(dialog->File1()->pattern());
    return cellsShown(p.frm()).count(QStringLiteral("-")) == CellGrid::CellCount
               ? QStringLiteral("cleared")
               : QStringLiteral("album");
}

void closeMenus()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace

// The keys of the main window's commands, pressed as the user presses them, in the window
// as the program runs it.
class TestKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { closeMenus(); }

    void keysRunTheirCommands_data();
    void keysRunTheirCommands();
    void keysDuringAnImport_data();
    void keysDuringAnImport();

private:
    QString start() const { return m_dir->filePath(QStringLiteral("start")); }
    QString photos() const { return m_dir->filePath(QStringLiteral("start/photos")); }
    // The window with the album of the photos on it, active for the keyboard.
    bool showAlbum(StartedProgram &p);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestKeys::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(photos()));
    QCOMPARE(
        writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), ImageCount, {40, 30}).size(),
        ImageCount);
}

bool TestKeys::showAlbum(StartedProgram &p)
{
    if (!p.importFolder(photos()) || p.sengen().Album.ImgCount != ImageCount)
        return false;
    p.frm().activateWindow();
    return QTest::qWaitForWindowActive(&p.frm());
}

void TestKeys::keysRunTheirCommands_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("seen");
    QTest::newRow("Ctrl+N: New") << QKeySequence(QStringLiteral("Ctrl+N")) << "cleared";
    QTest::newRow("Ctrl+O: Open") << QKeySequence(QStringLiteral("Ctrl+O")) << "dialog 3 *.tp";
    QTest::newRow("Ctrl+S: Save") << QKeySequence(QStringLiteral("Ctrl+S")) << "dialog 2 *.bmp";
    QTest::newRow("Ctrl+I: folder search")
        << QKeySequence(QStringLiteral("Ctrl+I")) << "dialog 1 *.bmp;*.jpg";
    QTest::newRow("Ctrl+Q: Exit") << QKeySequence(QStringLiteral("Ctrl+Q")) << "exit";
    QTest::newRow("F10: the first menu")
        << QKeySequence(QStringLiteral("F10")) << "ﾌｧｲﾙ:新規作成 開く 保存 終了";
}

void TestKeys::keysRunTheirCommands()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, seen);
    StartedProgram p(start());
    QVERIFY(showAlbum(p));
    QCOMPARE(seenAfterKey(p), QStringLiteral("album"));

    QTest::keySequence(&p.frm(), key);

    QCOMPARE(seenAfterKey(p), seen);
}

void TestKeys::keysDuringAnImport_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("seen"); // during the import
    QTest::addColumn<int>("imported");
    const QString album = QStringLiteral("album");
    for (const char *refused : {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+I"})
        QTest::newRow(refused) << QKeySequence(QLatin1String(refused)) << album << ImageCount;
    // Exit stays as its menu item does: it ends the program, and the import with it.
    QTest::newRow("Ctrl+Q") << QKeySequence(QStringLiteral("Ctrl+Q")) << "exit" << 0;
    QTest::newRow("F10") << QKeySequence(QStringLiteral("F10"))
                         << "ﾌｧｲﾙ:新規作成(off) 開く(off) 保存(off) 終了" << ImageCount;
}

// A key pressed at the import's first yield: the commands that its menu items and buttons
// refuse, it refuses; the import goes on to its end.
void TestKeys::keysDuringAnImport()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, seen);
    QFETCH(int, imported);
    StartedProgram p(start());
    QVERIFY(showAlbum(p));
    DiaLog *dialog = p.dialogIn("mnuDirSel", photos());
    QVERIFY(dialog);
    p.frm().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.frm()));

    QString during;
    bool pressed = false;
    QObject::connect(&p.frm(), &MainFrm::statusTextSet, &p.frm(), [&] {
        if (pressed)
            return;
        pressed = true;
        QTimer::singleShot(0, &p.frm(), [&] {
            QVERIFY(p.frm().jobRunning());
            QTest::keySequence(&p.frm(), key);
            during = seenAfterKey(p);
            closeMenus();
        });
    });
    QTest::mouseClick(dialog->com_OK(), Qt::LeftButton);

    QVERIFY(pressed);
    QCOMPARE(during, seen);
    QVERIFY(!p.program.dialogs().dialog());
    if (imported == 0) {
        QVERIFY(p.frm().exitRequested());
        QVERIFY(p.sengen().Album.ImgCount < ImageCount);
        return;
    }
    QCOMPARE(p.sengen().Album.ImgCount, imported);
    QCOMPARE(p.frm().statusText(), QStringLiteral("%1枚の画像取り込み終了").arg(imported));
    QCOMPARE(seenAfterKey(p), QStringLiteral("album"));
}

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
