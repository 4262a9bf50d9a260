/*
 * Drives the file dialog through the main window's commands and checks what its controls show.
 * Each test gets a new DialogSandbox, whose folder tree is the current folder and so the place
 * where the dialog starts. A command sets DlgMode, which decides the file pattern, whether the
 * file list can be used and whether MakeDir is shown. A folder change runs from Dir1 to File1 and
 * then settles the OK button and the name by mode. Tests that expect a message put a BoxAnswerer
 * in place before the action that raises it.
 */
#include "tests/dialog/dialogsandbox.h"

// Local
#include "dialog/drivelist.h"
#include "files/dialogplacement.h"
#include "tests/support/rawnames.h"
#include "tests/widgets/boxanswerer.h"

// Qt
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>

// System
#include <unistd.h>

using namespace vuk;

class TestDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlGeometry_data();
    void controlGeometry();
    void loadedState();
    void captionsFitTheirButtons();
    void modeSettings_data();
    void modeSettings();
    void importModeOk();
    void saveModeOk();
    void openModeNameAndOk();
    void disabledFileListIgnoresClicks();
    void driveChangeMovesToMountPoint();
    void unreadableFolderChangesNothing();
    void makeDirCreatesWithoutEntering();
    void foldersOfEveryEncodingAreListedAndEntered();
    void makeDirRefusals_data();
    void makeDirRefusals();
    void errorsShowNamesAsTheyAre();
    void commandAppliesInPlace();
    void folderSearchOnAShownDialog_data();
    void folderSearchOnAShownDialog();
    void freshDialogAfterUnload_data();
    void freshDialogAfterUnload();
    void enterAndEscapePressNothing();

private:
    // Made anew by init() before each test and each data row, so no dialog, mode or folder carries
    // over from one to the next.
    std::unique_ptr<DialogSandbox> m_box;
};

void TestDialog::init()
{
    m_box = std::make_unique<DialogSandbox>();
    // A QVERIFY that fails inside the sandbox's constructor only returns from that constructor.
    // ready() carries the failure out here, so that the test does not go on with a half-built
    // sandbox.
    QVERIFY(m_box->ready());
}

void TestDialog::cleanup()
{
    // Destroying the sandbox takes the dialog host away from the main window, deletes both, and
    // restores the current folder, which the next sandbox remembers in its turn.
    m_box.reset();
}

void TestDialog::controlGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Drive1") << "Drive1" << QRect(4, 4, 149, 20);
    QTest::newRow("com_Can") << "com_Can" << QRect(224, 180, 50, 20);
    QTest::newRow("File1") << "File1" << QRect(156, 4, 141, 126);
    QTest::newRow("Text1") << "Text1" << QRect(5, 145, 292, 19);
    QTest::newRow("Dir1") << "Dir1" << QRect(5, 29, 146, 104);
    QTest::newRow("com_OK") << "com_OK" << QRect(161, 180, 50, 20);
    QTest::newRow("MakeDir") << "MakeDir" << QRect(8, 177, 68, 24);
}

// The controls keep their design places, also when the user resizes the dialog.
void TestDialog::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    DiaLog *dialog = m_box->command("mnuSave");
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), QSize(302, 215));
    // The controls are found by object name, so renaming one in the dialog breaks its row here.
    auto *control = dialog->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    dialog->resize(500, 400);
    // Lets events queued by the resize run, as a layout that moved the controls could act only
    // then.
    QCoreApplication::processEvents();
    QCOMPARE(control->geometry(), geometry);
}

void TestDialog::loadedState()
{
    DiaLog *dialog = m_box->command("mnuDirSel");
    QVERIFY(dialog);
    QVERIFY(dialog->isWindow());
    QVERIFY(!dialog->parentWidget());
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("ﾀﾞｲｱﾛｸﾞ"));
    QCOMPARE(dialog->pos(), dialogPosition(QGuiApplication::primaryScreen()->geometry(),
                                           dialog->frameGeometry().width(), 0.0f, 0));
    QCOMPARE(dialog->com_OK()->text(), QStringLiteral("OK"));
    QCOMPARE(dialog->com_Can()->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    QCOMPARE(dialog->MakeDir()->text(), QStringLiteral("ﾌｫﾙﾀﾞ作成"));
    QCOMPARE(dialog->MakeDir()->toolTip(), QStringLiteral("新規ﾌｫﾙﾀﾞ作成"));

    QVERIFY(!dialog->com_OK()->isEnabled());
    QVERIFY(dialog->Text1()->text().isEmpty());
    QVERIFY(!dialog->MakeDir()->isVisible());
    QCOMPARE(dialog->File1()->pattern(), QStringLiteral("*.bmp;*.jpg"));
    QCOMPARE(dialog->Dir1()->path(), m_box->start());
    QCOMPARE(dialog->File1()->path(), m_box->start());
    // notes.txt is in the folder too, but does not match the pattern.
    QCOMPARE(fileNames(dialog->File1()), (QStringList{"a.bmp", "b.jpg"}));

    // Ancestors from the root down, then the subfolders in natural order, hidden ones left
    // out; the current folder is the selected entry.
    const QStringList entries = folderEntries(dialog->Dir1());
    QCOMPARE(entries.first(), QStringLiteral("/"));
    const int current = entries.indexOf(m_box->start());
    QVERIFY(current > 0);
    QCOMPARE(dialog->Dir1()->currentRow(), current);
    QCOMPARE(entries.mid(current + 1),
             (QStringList{m_box->path("albums"), m_box->path("empty"), m_box->path("images")}));
    // The list begins with one row for each ancestor, so the current folder's row equals the
    // number of slashes in its path: /tmp/x/start has three and stands in row 3, after /, /tmp and
    // /tmp/x.
    QCOMPARE(current, m_box->start().count(QLatin1Char('/')));

    QCOMPARE(dialog->focusWidget(), dialog->Drive1());
    QList<QWidget *> chain;
    // The focus chain is a ring that also holds inner widgets such as viewports. Widgets that Tab
    // does not reach are filtered out, and the limit of 20 bounds the list.
    for (QWidget *w = dialog->Drive1()->nextInFocusChain();
         w != dialog->Drive1() && chain.size() < 20; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain.append(w);
    }
    const QList<QWidget *> order{dialog->com_Can(), dialog->File1(),  dialog->Text1(),
                                 dialog->Dir1(),    dialog->com_OK(), dialog->MakeDir()};
    // Just the first six are compared, so further widgets may follow them in the ring.
    QCOMPARE(chain.mid(0, order.size()), order);
}

// The dialog's font leaves the captions room inside the small buttons.
void TestDialog::captionsFitTheirButtons()
{
    DiaLog *dialog = m_box->command("mnuSave");
    QVERIFY(dialog);
    for (QPushButton *button : {dialog->com_OK(), dialog->com_Can(), dialog->MakeDir()}) {
        const QFontMetrics metrics(button->font());
        // The 4 pixels are the room that must remain beside the caption, both sides together.
        QVERIFY2(metrics.horizontalAdvance(button->text()) + 4 <= button->width(),
                 qPrintable(button->text()));
        QVERIFY2(metrics.height() <= button->height(), qPrintable(button->text()));
    }
}

void TestDialog::modeSettings_data()
{
    QTest::addColumn<QString>("command"); // a menu item or a toolbar key
    // The number behind DialogMode, cast back in the test: 1 is FolderImport and 2 is Save.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("fileListEnabled");
    QTest::addColumn<bool>("makeDirShown");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("folder search menu")
        << "mnuDirSel" << 1 << "*.bmp;*.jpg" << false << false << QStringList{"a.bmp", "b.jpg"};
    QTest::newRow("folder search key")
        << "bt_sh" << 1 << "*.bmp;*.jpg" << false << false << QStringList{"a.bmp", "b.jpg"};
    QTest::newRow("save menu") << "mnuSave" << 2 << "*.bmp" << false << true
                               << QStringList{"a.bmp"};
    QTest::newRow("save key") << "bt_save" << 2 << "*.bmp" << false << true << QStringList{"a.bmp"};
    // The start folder holds no .tp file, so the list is empty although the pattern is set.
    QTest::newRow("open menu") << "mnuOpn" << 3 << "*.tp" << true << false << QStringList{};
    QTest::newRow("open key") << "bt_open" << 3 << "*.tp" << true << false << QStringList{};
}

void TestDialog::modeSettings()
{
    QFETCH(QString, command);
    QFETCH(int, mode);
    QFETCH(QString, pattern);
    QFETCH(bool, fileListEnabled);
    QFETCH(bool, makeDirShown);
    QFETCH(QStringList, files);

    if (command.startsWith(QLatin1String("bt_"))) {
        // The toolbar key is clicked with the mouse and needs its window shown; a menu action is
        // triggered directly and does not.
        m_box->mainFrm().show();
        auto *button = m_box->mainFrm().findChild<QToolButton *>(command);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        m_box->mainFrm().menuAction(command.toLatin1().constData())->trigger();
    }
    DiaLog *dialog = m_box->dialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(m_box->sengen().DlgMode, DialogMode(mode));
    QCOMPARE(dialog->File1()->pattern(), pattern);
    QCOMPARE(dialog->File1()->isEnabled(), fileListEnabled);
    QCOMPARE(dialog->MakeDir()->isVisible(), makeDirShown);
    QCOMPARE(fileNames(dialog->File1()), files);
    // OK starts disabled in all modes, even where the list already has files.
    QVERIFY(!dialog->com_OK()->isEnabled());
}

// The start folder holds images but does not enable OK; each folder change sets it from
// the file list's first entry.
void TestDialog::importModeOk()
{
    DiaLog *dialog = m_box->command("mnuDirSel");
    QVERIFY(dialog);
    QVERIFY(!dialog->com_OK()->isEnabled());
    // In this mode a typed name has no say in OK.
    QTest::keyClicks(dialog->Text1(), "x");
    QVERIFY(!dialog->com_OK()->isEnabled());

    QVERIFY(enterFolder(dialog, m_box->path("images")));
    QCOMPARE(dialog->Dir1()->path(), m_box->path("images"));
    // Natural order puts 2 before 10; plain text order would turn them round.
    QCOMPARE(fileNames(dialog->File1()), (QStringList{"2.jpg", "10.jpg"}));
    QVERIFY(dialog->com_OK()->isEnabled());

    // Dir1 lists ancestors and subfolders, not siblings, so the way from "images" to "empty" leads
    // through the start folder.
    QVERIFY(enterFolder(dialog, m_box->start()));
    QVERIFY(enterFolder(dialog, m_box->path("empty")));
    // other.png does not match the pattern, so the folder counts as empty and OK goes off again.
    QVERIFY(dialog->File1()->entries().isEmpty());
    QVERIFY(!dialog->com_OK()->isEnabled());
    // Folder changes in this mode leave the name box alone, unlike in open mode.
    QCOMPARE(dialog->Text1()->text(), QStringLiteral("x"));
}

void TestDialog::saveModeOk()
{
    DiaLog *dialog = m_box->command("mnuSave");
    QVERIFY(dialog);
    QTest::keyClicks(dialog->Text1(), "album");
    QVERIFY(!dialog->com_OK()->isEnabled());
    // Any folder change enables OK when saving, even into a folder with nothing to list.
    QVERIFY(enterFolder(dialog, m_box->path("empty")));
    QVERIFY(dialog->com_OK()->isEnabled());
    QCOMPARE(dialog->Text1()->text(), QStringLiteral("album"));
    dialog->Text1()->clear();
    QVERIFY(enterFolder(dialog, m_box->start()));
    // OK stays enabled with an empty name, so it does not tell that there is a name to save under.
    QVERIFY(dialog->com_OK()->isEnabled());
}

void TestDialog::openModeNameAndOk()
{
    DiaLog *dialog = m_box->command("mnuOpn");
    QVERIFY(dialog);
    QVERIFY(enterFolder(dialog, m_box->path("albums")));
    QCOMPARE(fileNames(dialog->File1()), (QStringList{"one.tp", "two.tp"}));
    // Files in the list are not enough here: OK waits for one to be chosen.
    QVERIFY(!dialog->com_OK()->isEnabled());

    clickFile(dialog, 1);
    QCOMPARE(dialog->Text1()->text(), QStringLiteral("two.tp"));
    QVERIFY(dialog->com_OK()->isEnabled());
    // Moving the selection by keyboard must fill in the name just as a click does.
    QTest::keyClick(dialog->File1(), Qt::Key_Up);
    QCOMPARE(dialog->Text1()->text(), QStringLiteral("one.tp"));

    QVERIFY(enterFolder(dialog, m_box->start()));
    // The name belonged to a file of the folder just left, so it is cleared and OK goes off with
    // it.
    QVERIFY(dialog->Text1()->text().isEmpty());
    QVERIFY(!dialog->com_OK()->isEnabled());
    QTest::keyClicks(dialog->Text1(), "one.tp");
    // Typing the name of an album does not stand in for choosing it in the list.
    QVERIFY(!dialog->com_OK()->isEnabled());
}

void TestDialog::disabledFileListIgnoresClicks()
{
    DiaLog *dialog = m_box->command("mnuDirSel");
    QVERIFY(dialog);
    // Row 0 is a.bmp. In an enabled list the click would choose it; here the name, OK and the
    // dialog itself must not react.
    doubleClick(dialog->File1(), 0);
    QVERIFY(dialog->Text1()->text().isEmpty());
    QVERIFY(!dialog->com_OK()->isEnabled());
    QCOMPARE(m_box->dialog(), dialog);
    QVERIFY(dialog->isVisible());
}

// Only the volume list of the machine is known here: the current volume is selected, the
// root is always offered, and a drive change moves Dir1 to the mount point.
void TestDialog::driveChangeMovesToMountPoint()
{
    DiaLog *dialog = m_box->command("mnuOpn");
    QVERIFY(dialog);
    DriveList *drive1 = dialog->Drive1();
    QCOMPARE(drive1->drive(), volumeRootOf(m_box->start()));
    QVERIFY(drive1->findData(QStringLiteral("/")) >= 0);

    QSignalSpy dirChanges(dialog->Dir1(), &DirList::Change);
    // Choosing the drive that is already current must not move Dir1 away from the start folder.
    emit drive1->activated(drive1->currentIndex());
    QCOMPARE(dirChanges.count(), 0);

    QVERIFY(enterFolder(dialog, m_box->path("albums")));
    clickFile(dialog, 0);
    QVERIFY(dialog->com_OK()->isEnabled());
    // Entering "albums" was itself a folder change and must not count below.
    dirChanges.clear();
    // Called directly, so the test needs no second volume. The drive is still the one holding the
    // sandbox, and Dir1 moves from "albums" up to its mount point.
    dialog->Drive1_Change();
    QCOMPARE(dialog->Dir1()->path(), drive1->drive());
    QCOMPARE(dialog->File1()->path(), drive1->drive());
    // One change, so the file list is not filled twice for one choice.
    QCOMPARE(dirChanges.count(), 1);
    QVERIFY(dialog->Text1()->text().isEmpty());
    QVERIFY(!dialog->com_OK()->isEnabled());
}

// A folder that went away after it was listed: a message, and the dialog stays as it was.
void TestDialog::unreadableFolderChangesNothing()
{
    DiaLog *dialog = m_box->command("mnuDirSel");
    QVERIFY(dialog);
    const QStringList before = folderEntries(dialog->Dir1());
    // The entry stays in Dir1, as the list was read before the folder went.
    QVERIFY(QDir(m_box->path("empty")).removeRecursively());

    // Must exist before the double-click, as the box appears while that is still being handled.
    test::BoxAnswerer answerer(QMessageBox::Ok);
    // True tells that the row was found and double-clicked, not that the folder was entered.
    QVERIFY(enterFolder(dialog, m_box->path("empty")));
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().title, QStringLiteral("ｴﾗｰ"));
    QVERIFY(answerer.seen.first().text.contains(m_box->path("empty")));
    QCOMPARE(dialog->Dir1()->path(), m_box->start());
    // The old rows stay, "empty" among them: the failed move does not read the list again.
    QCOMPARE(folderEntries(dialog->Dir1()), before);
    QCOMPARE(dialog->File1()->path(), m_box->start());
    QVERIFY(!dialog->com_OK()->isEnabled());
}

void TestDialog::makeDirCreatesWithoutEntering()
{
    DiaLog *dialog = m_box->command("mnuSave");
    QVERIFY(dialog);
    QVERIFY(enterFolder(dialog, m_box->path("albums")));
    // Created after entering "albums", so it sees just what MakeDir causes.
    QSignalSpy dirChanges(dialog->Dir1(), &DirList::Change);
    dialog->Text1()->setText(QStringLiteral("写真"));
    QTest::mouseClick(dialog->MakeDir(), Qt::LeftButton);

    const QString made = m_box->path(QStringLiteral("albums/写真"));
    QVERIFY(QFileInfo(made).isDir());
    QCOMPARE(dialog->Dir1()->path(), m_box->path("albums"));
    // The list was read again to show the new folder. Row 0 is the root, so a found subfolder is
    // above 0, and -1 means not found.
    QVERIFY(rowOfFolder(dialog->Dir1(), made) > 0);
    // The refresh must not pass for a folder change, which in save mode would enable OK and reload
    // the files.
    QCOMPARE(dirChanges.count(), 0);
    QCOMPARE(fileNames(dialog->File1()), (QStringList{"one.bmp"}));
    QCOMPARE(dialog->Text1()->text(), QStringLiteral("写真"));
}

// A folder named in code page 932 (あ) and one whose name has no text are listed as the file
// list shows names and entered by their own bytes: the file list lists what they hold, the
// ancestors show the decoded name, and MakeDir makes its folder inside them.
void TestDialog::foldersOfEveryEncodingAreListedAndEntered()
{
    const QByteArray start = QFile::encodeName(m_box->start());
    const QByteArray cp932 = start + "/\x82\xa0";
    const QByteArray noText = start + "/\xff\xfe";
    // Being local, it is destroyed at the end of the test, before cleanup() drops the sandbox,
    // whose temporary folder cannot remove names that are not UTF-8.
    test::RawNames made;
    QVERIFY(made.folder(cp932));
    QVERIFY(made.file(cp932 + "/\x8e\xca\x90\x5e.jpg")); // 写真.jpg
    QVERIFY(made.file(cp932 + "/a.bmp"));
    QVERIFY(made.folder(noText));
    QVERIFY(made.file(noText + "/b.bmp"));

    DiaLog *dialog = m_box->command("mnuDirSel");
    QVERIFY(dialog);
    DirList *dir1 = dialog->Dir1();
    // Rows are compared by the bytes of the path, not by its text, since the text of these two
    // names does not encode back to the bytes on the disc.
    const auto rowOf = [dir1](const QByteArray &folder) {
        for (int row = 0; row < dir1->count(); ++row) {
            if (dir1->entryNativePath(row) == folder)
                return row;
        }
        return -1;
    };
    const int cp932Row = rowOf(cp932);
    QVERIFY(cp932Row > 0);
    QCOMPARE(dir1->item(cp932Row)->text(), QStringLiteral("あ"));
    QCOMPARE(dir1->entryPath(cp932Row), m_box->path(QStringLiteral("あ")));
    QVERIFY(rowOf(noText) > 0);
    // The bytes are shown as escapes: the entry is eight plain characters, a backslash, x, f, f
    // and so on.
    QCOMPARE(dir1->item(rowOf(noText))->text(), QStringLiteral("\\xff\\xfe"));

    doubleClick(dir1, cp932Row);
    QCOMPARE(dir1->nativePath(), cp932);
    QCOMPARE(dir1->path(), m_box->path(QStringLiteral("あ")));
    QCOMPARE(dir1->currentItem()->text(), QStringLiteral("あ"));
    // The file list has to receive the bytes as well; the path as text would name another folder,
    // one that does not exist.
    QCOMPARE(dialog->File1()->nativePath(), cp932);
    QCOMPARE(fileNames(dialog->File1()), (QStringList{"a.bmp", "写真.jpg"}));
    QVERIFY(dialog->com_OK()->isEnabled());

    // Switches the same dialog to save mode, which shows MakeDir while the folder stays entered.
    m_box->command("mnuSave");
    dialog->Text1()->setText(QStringLiteral("new"));
    QTest::mouseClick(dialog->MakeDir(), Qt::LeftButton);
    // rmdir succeeds only if the folder was made under these exact bytes. It also clears away a
    // folder that `made` did not create.
    QCOMPARE(::rmdir((cp932 + "/new").constData()), 0);

    QVERIFY(enterFolder(dialog, m_box->start()));
    // Looked up again, as the rows have changed since the list was first read.
    doubleClick(dir1, rowOf(noText));
    QCOMPARE(dir1->nativePath(), noText);
    QCOMPARE(dir1->path(), m_box->path(QStringLiteral("\\xff\\xfe")));
    QCOMPARE(fileNames(dialog->File1()), (QStringList{"b.bmp"}));
    QVERIFY(dialog->com_OK()->isEnabled());
}

void TestDialog::makeDirRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << ""
                           << "名前を入力";
    QTest::newRow("existing folder") << "images"
                                     << "既にあります";
    QTest::newRow("existing file") << "a.bmp"
                                   << "既にあります";
    QTest::newRow("slash") << "new/inner"
                           << "「/」";
    // Usual Linux file systems allow 255 bytes for a name.
    QTest::newRow("too long") << QString(300, QLatin1Char('n')) << "長すぎます";
}

void TestDialog::makeDirRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    DiaLog *dialog = m_box->command("mnuSave");
    QVERIFY(dialog);
    // Read from the disc with hidden entries, so that anything created in the start folder in
    // spite of the refusal shows up.
    const QStringList before = QDir(m_box->start()).entryList(QDir::AllEntries | QDir::Hidden);
    const QStringList entries = folderEntries(dialog->Dir1());
    dialog->Text1()->setText(name);

    test::BoxAnswerer answerer(QMessageBox::Ok);
    QTest::mouseClick(dialog->MakeDir(), Qt::LeftButton);
    // Exactly one message for each refusal.
    QCOMPARE(answerer.seen.size(), 1);
    const test::SeenBox &box = answerer.seen.first();
    QCOMPARE(box.title, QStringLiteral("ｴﾗｰ"));
    QVERIFY2(box.text.contains(message), qPrintable(box.text));
    QCOMPARE(QDir(m_box->start()).entryList(QDir::AllEntries | QDir::Hidden), before);
    QCOMPARE(folderEntries(dialog->Dir1()), entries);
    // The name stays, so the user can correct it.
    QCOMPARE(dialog->Text1()->text(), name);
    QVERIFY(!dialog->com_OK()->isEnabled());
}

// A message names a folder path as its characters, not as markup, with the warning icon.
// The folder "<b>x<" holds "b>", whose path reads "<b>x</b>".
void TestDialog::errorsShowNamesAsTheyAre()
{
    // The slash in "</b>" separates folders, so mkpath makes "<b>x<" and "b>" inside it.
    QVERIFY(QDir().mkpath(m_box->path("<b>x</b>")));
    DiaLog *dialog = m_box->command("mnuSave");
    QVERIFY(dialog);
    QVERIFY(enterFolder(dialog, m_box->path("<b>x<")));
    // The folder exists already, so MakeDir fails with a message that holds the whole path.
    dialog->Text1()->setText(QStringLiteral("b>"));

    test::BoxAnswerer answerer(QMessageBox::Ok);
    QTest::mouseClick(dialog->MakeDir(), Qt::LeftButton);
    QCOMPARE(answerer.seen.size(), 1);
    const test::SeenBox &box = answerer.seen.first();
    QCOMPARE(box.title, QStringLiteral("ｴﾗｰ"));
    QVERIFY2(box.text.contains(m_box->path("<b>x</b>")), qPrintable(box.text));
    QCOMPARE(box.textFormat, Qt::PlainText);
    QCOMPARE(box.icon, QMessageBox::Warning);
}

// Open, then Save while the dialog is shown: the same dialog, not moved, switches to save
// mode; the name box and OK keep their state.
void TestDialog::commandAppliesInPlace()
{
    DiaLog *dialog = m_box->command("mnuOpn");
    QVERIFY(dialog);
    QVERIFY(enterFolder(dialog, m_box->path("albums")));
    clickFile(dialog, 0);
    // An offset of its own, so that a dialog put back at its usual place would be noticed.
    dialog->move(dialog->pos() + QPoint(37, 23));
    const QPoint moved = dialog->pos();

    QCOMPARE(m_box->command("mnuSave"), dialog);
    QCOMPARE(m_box->sengen().DlgMode, DialogMode::Save);
    QCOMPARE(dialog->pos(), moved);
    QCOMPARE(dialog->File1()->pattern(), QStringLiteral("*.bmp"));
    QCOMPARE(fileNames(dialog->File1()), (QStringList{"one.bmp"}));
    QVERIFY(!dialog->File1()->isEnabled());
    QVERIFY(dialog->MakeDir()->isVisible());
    // The name of the chosen album stays as it is, extension included, although the list now shows
    // images.
    QCOMPARE(dialog->Text1()->text(), QStringLiteral("one.tp"));
    QVERIFY(dialog->com_OK()->isEnabled());
}

void TestDialog::folderSearchOnAShownDialog_data()
{
    QTest::addColumn<QString>("shownBy");
    QTest::newRow("Open") << "mnuOpn";
    QTest::newRow("Save") << "mnuSave";
}

// Folder search on a dialog shown in another mode lists the folder's images, as a fresh
// dialog does, so that OK imports what the list shows; MakeDir goes. The dialog stays where
// it is, with its name and OK as they were.
void TestDialog::folderSearchOnAShownDialog()
{
    QFETCH(QString, shownBy);
    DiaLog *dialog = m_box->command(shownBy.toLatin1().constData());
    QVERIFY(dialog);
    QVERIFY(enterFolder(dialog, m_box->path("images")));
    // Set after entering the folder, as a folder change in open mode clears the name.
    dialog->Text1()->setText(QStringLiteral("name"));
    // Differs between the rows: entering a folder leaves OK disabled in open mode and enables it
    // in save mode. The switch must keep either state, although the list then holds images.
    const bool ok = dialog->com_OK()->isEnabled();
    const QPoint place = dialog->pos();

    QCOMPARE(m_box->command("mnuDirSel"), dialog);
    QCOMPARE(m_box->sengen().DlgMode, DialogMode::FolderImport);
    QCOMPARE(dialog->File1()->pattern(), QStringLiteral("*.bmp;*.jpg"));
    QCOMPARE(fileNames(dialog->File1()), (QStringList{"2.jpg", "10.jpg"}));
    QVERIFY(!dialog->File1()->isEnabled());
    QVERIFY(!dialog->MakeDir()->isVisible());
    QCOMPARE(dialog->Text1()->text(), QStringLiteral("name"));
    QCOMPARE(dialog->com_OK()->isEnabled(), ok);
    QCOMPARE(dialog->pos(), place);
}

void TestDialog::freshDialogAfterUnload_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("ok") << "ok";
    QTest::newRow("window close") << "close";
}

// Save, then folder search from a fresh dialog: the initial pattern, a hidden MakeDir, the
// start folder, an empty name box and OK disabled again.
void TestDialog::freshDialogAfterUnload()
{
    QFETCH(QString, how);
    // A QPointer turns null when the dialog is deleted, which shows that it is gone and not just
    // hidden.
    QPointer<DiaLog> first = m_box->command("mnuSave");
    QVERIFY(first);
    // Entering a folder enables OK, without which the "ok" row could not click it. It also leaves
    // a folder and state that the next dialog must not inherit.
    QVERIFY(enterFolder(first, m_box->path("empty")));
    QTest::keyClicks(first->Text1(), "name");
    if (how == QLatin1String("cancel"))
        QTest::mouseClick(first->com_Can(), Qt::LeftButton);
    else if (how == QLatin1String("ok"))
        QTest::mouseClick(first->com_OK(), Qt::LeftButton);
    else
        QVERIFY(first->close());
    // The controller lets go of the dialog at once, while the object itself may live until the
    // event loop runs, so the next check polls.
    QVERIFY(!m_box->dialog());
    QTRY_VERIFY(!first);

    DiaLog *second = m_box->command("mnuDirSel");
    QVERIFY(second);
    QVERIFY(second->isVisible());
    QCOMPARE(second->File1()->pattern(), QStringLiteral("*.bmp;*.jpg"));
    QVERIFY(!second->MakeDir()->isVisible());
    QVERIFY(!second->File1()->isEnabled());
    QCOMPARE(second->Dir1()->path(), m_box->start());
    QVERIFY(second->Text1()->text().isEmpty());
    QVERIFY(!second->com_OK()->isEnabled());
}

void TestDialog::enterAndEscapePressNothing()
{
    DiaLog *dialog = m_box->command("mnuSave");
    QVERIFY(dialog);
    QVERIFY(enterFolder(dialog, m_box->path("albums")));
    // Needed for the test to mean something: a disabled OK would ignore the keys anyway.
    QVERIFY(dialog->com_OK()->isEnabled());
    int jobs = 0;
    // Counts instead of saving, so a press that reached the job would be seen even without the
    // button's clicked signal.
    m_box->controller().jobs().save = [&](DiaLog &) { ++jobs; };
    QSignalSpy ok(dialog->com_OK(), &QPushButton::clicked);
    QSignalSpy cancel(dialog->com_Can(), &QPushButton::clicked);
    QSignalSpy dirChanges(dialog->Dir1(), &DirList::Change);

    QTest::keyClicks(dialog->Text1(), "album");
    QTest::keyClick(dialog->Text1(), Qt::Key_Return);
    QTest::keyClick(dialog->Text1(), Qt::Key_Enter);
    QTest::keyClick(dialog->Text1(), Qt::Key_Escape);
    QTest::keyClick(dialog->File1(), Qt::Key_Return);
    QTest::keyClick(dialog->Drive1(), Qt::Key_Escape);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Not even on a button that has had the keyboard focus (a dialog's buttons press on
    // Enter by default, and the last focused one becomes its default button).
    dialog->activateWindow();
    // A widget gets the keyboard focus only in an active window, and the checks on the focused
    // button depend on it.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    dialog->com_OK()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog->com_OK(), Qt::Key_Return);
    // The keypad's Enter is a key of its own in Qt, apart from Return.
    QTest::keyClick(dialog->com_OK(), Qt::Key_Enter, Qt::KeypadModifier);
    dialog->Text1()->setFocus(Qt::TabFocusReason);
    // OK had the focus last; Return in the name box must not reach it as a default button.
    QTest::keyClick(dialog->Text1(), Qt::Key_Return);

    QCOMPARE(ok.count(), 0);
    QCOMPARE(cancel.count(), 0);
    QCOMPARE(jobs, 0);
    QCOMPARE(dirChanges.count(), 0);
    QCOMPARE(m_box->dialog(), dialog);
    QVERIFY(dialog->isVisible());

    // Enter on a folder list entry is the list's own: it moves there.
    dialog->Dir1()->setCurrentRow(0);
    // Row 0 is the root folder.
    QTest::keyClick(dialog->Dir1(), Qt::Key_Return);
    QCOMPARE(dialog->Dir1()->path(), QStringLiteral("/"));
    // The first change in this test since the spy was made, so none of the keys before it moved
    // the folder.
    QCOMPARE(dirChanges.count(), 1);
    QCOMPARE(ok.count(), 0);
}

// The widgets need a full QApplication, which QTEST_MAIN sets up here.
QTEST_MAIN(TestDialog)
#include "tst_dialog.moc"
