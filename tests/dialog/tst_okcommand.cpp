/*
 * Drives the OK button of the file dialog through a sandboxed main window and checks what runs, in
 * what order, and what state is left behind. Before each test the sandbox is built afresh and
 * recording jobs are put in the controller's slots for modes 1 to 3; a test then opens the dialog
 * by a command, enters a folder and clicks OK. The recorders copy what they see into one shared
 * view, which the test compares once the click returns. Tests that need a failing, absent or
 * probing job replace a slot after setup and before the click.
 */
#include "tests/dialog/dialogsandbox.h"

// Local
#include "dialog/okerror.h"
#include "tests/widgets/boxanswerer.h"

// Qt
#include <QAction>
#include <QLineEdit>
#include <QPushButton>

using namespace vuk;

namespace {

// What a job saw of the dialog and the main window while it ran.
struct JobView
{
    int runs = 0;
    int mode = 0;
    QString folder;
    QString name;
    QStringList entries;
    QList<QByteArray> nativeNames;
    // Starts as true, the opposite of what is expected, so a job that never ran can't pass the
    // check that the dialog was hidden.
    bool dialogVisible = true;
    bool jobRunning = false;
    Qt::CursorShape pointer = Qt::ArrowCursor;
    QStringList enabledCommands;
};

// Object names of the actions looked up in the main window. With no job running all nine are
// expected to be enabled; during a job only mnuEnd is.
const char *const JobCommands[] = {"mnuNew", "mnuOpn",  "mnuSave", "mnuDirSel", "mnuEnd",
                                   "bt_new", "bt_open", "bt_save", "bt_sh"};

} // namespace

class TestOkCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void jobReadsTheDialog_data();
    void jobReadsTheDialog();
    void doubleClickRunsOk();
    void commandsRefusedAndPointerBusyDuringJob();
    void failedJobRestoresEverything();
    void modeWithoutJobGoesToEpilogue();
    void commandAtThePrologueYieldIsRefused();
    void checkRunsFirstWithTheDialogShown();

private:
    void record(OkJob OkJobs::*job, int mode);
    QStringList enabledCommands();

    std::unique_ptr<DialogSandbox> m_box;
    JobView m_view;
};

// One test object serves every test and data row, so the view is cleared here; otherwise a run
// counted earlier would add to the next test's count.
void TestOkCommand::init()
{
    m_box = std::make_unique<DialogSandbox>();
    QVERIFY(m_box->ready());
    m_view = {};
    record(&OkJobs::importFolder, 1);
    record(&OkJobs::save, 2);
    record(&OkJobs::open, 3);
}

void TestOkCommand::cleanup()
{
    m_box.reset();
}

// `job` notes what it sees as the job of `mode`.
void TestOkCommand::record(OkJob OkJobs::*job, int mode)
{
    // The job is stored through a pointer to member, so one recorder body serves all three slots.
    // Only the mode number, captured by value, tells which slot was called.
    m_box->controller().jobs().*job = [this, mode](DiaLog &dialog) {
        ++m_view.runs;
        m_view.mode = mode;
        m_view.folder = dialog.Dir1()->path();
        m_view.name = dialog.Text1()->text();
        m_view.entries = fileNames(dialog.File1());
        for (const FolderEntry &e : dialog.File1()->entries())
            m_view.nativeNames.append(e.nativeName);
        m_view.dialogVisible = dialog.isVisible();
        m_view.jobRunning = m_box->mainFrm().jobRunning();
        m_view.pointer = m_box->mainFrm().cursor().shape();
        m_view.enabledCommands = enabledCommands();
    };
}

QStringList TestOkCommand::enabledCommands()
{
    QStringList enabled;
    for (const char *name : JobCommands) {
        // An action that isn't found is left out like a disabled one, so a misspelt or removed
        // command shows up as a short list, not as a crash.
        QAction *action = m_box->mainFrm().findChild<QAction *>(QLatin1String(name));
        if (action && action->isEnabled())
            enabled.append(QLatin1String(name));
    }
    return enabled;
}

void TestOkCommand::jobReadsTheDialog_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("entries");
    // The entries are compared in order: 2.jpg comes before 10.jpg, by number, where plain text
    // order would put 10.jpg first. The next two rows use the same folder but expect different
    // files, since the list depends on the mode.
    QTest::newRow("import") << "mnuDirSel" << 1 << "images" << QStringList{"2.jpg", "10.jpg"};
    QTest::newRow("save") << "mnuSave" << 2 << "albums" << QStringList{"one.bmp"};
    QTest::newRow("open") << "mnuOpn" << 3 << "albums" << QStringList{"one.tp", "two.tp"};
}

// OK runs the job of the dialog's mode with the dialog hidden but loaded, then unloads it.
void TestOkCommand::jobReadsTheDialog()
{
    QFETCH(QString, command);
    QFETCH(int, mode);
    QFETCH(QString, folder);
    QFETCH(QStringList, entries);
    // A guarded pointer, because the dialog is destroyed during this test: it turns null by
    // itself, which the last check waits for.
    QPointer<DiaLog> dialog = m_box->command(command.toLatin1().constData());
    QVERIFY(dialog);
    QVERIFY(enterFolder(dialog, m_box->path(folder)));
    if (mode == 3)
        clickFile(dialog, 0);
    // Set after the file click, since a click on a file puts that file's name in the box and would
    // overwrite this text.
    dialog->Text1()->setText(QStringLiteral("name"));
    QTest::mouseClick(dialog->com_OK(), Qt::LeftButton);

    QCOMPARE(m_view.runs, 1);
    QCOMPARE(m_view.mode, mode);
    QCOMPARE(m_view.folder, m_box->path(folder));
    QCOMPARE(m_view.name, QStringLiteral("name"));
    QCOMPARE(m_view.entries, entries);
    // Reached only when the entries matched a list that isn't empty, so taking the first native
    // name is valid.
    QCOMPARE(m_view.nativeNames.first(), entries.first().toUtf8());
    QVERIFY(!m_view.dialogVisible);
    QVERIFY(!m_box->dialog());
    // The controller has already let go of the dialog, but its deletion may need a turn of the
    // event loop, so this check retries.
    QTRY_VERIFY(!dialog);
}

// The first click names the album, the second runs OK at once.
void TestOkCommand::doubleClickRunsOk()
{
    DiaLog *dialog = m_box->command("mnuOpn");
    QVERIFY(dialog);
    QVERIFY(enterFolder(dialog, m_box->path("albums")));
    doubleClick(dialog->File1(), rowOfFile(dialog->File1(), QStringLiteral("two.tp")));
    QCOMPARE(m_view.runs, 1);
    QCOMPARE(m_view.mode, 3);
    QCOMPARE(m_view.name, QStringLiteral("two.tp"));
    QCOMPARE(m_view.folder, m_box->path("albums"));
    QVERIFY(!m_box->dialog());
}

// Replaces the recording job with one that tries to start other commands from inside itself. The
// locals captured by reference are still alive then, as the job runs within the click.
void TestOkCommand::commandsRefusedAndPointerBusyDuringJob()
{
    DialogMode modeAfterRefusedCommand = DialogMode::None;
    m_box->controller().jobs().importFolder = [&](DiaLog &dialog) {
        m_view.pointer = m_box->mainFrm().cursor().shape();
        m_view.enabledCommands = enabledCommands();
        // Two routes are tried: triggering a disabled action does nothing in Qt, so the slot is
        // also called directly to show that it refuses by itself.
        m_box->mainFrm().menuAction("mnuSave")->trigger();
        m_box->mainFrm().mnuOpn_Click();
        modeAfterRefusedCommand = m_box->sengen().DlgMode;
        m_view.dialogVisible = dialog.isVisible();
    };
    DiaLog *dialog = m_box->command("mnuDirSel");
    QVERIFY(dialog);
    QVERIFY(enterFolder(dialog, m_box->path("images")));
    QTest::mouseClick(dialog->com_OK(), Qt::LeftButton);

    QCOMPARE(m_view.pointer, Qt::WaitCursor);
    QCOMPARE(m_view.enabledCommands, QStringList{"mnuEnd"});
    QCOMPARE(modeAfterRefusedCommand, DialogMode::FolderImport);
    QVERIFY(!m_view.dialogVisible);

    QCOMPARE(m_box->mainFrm().cursor().shape(), Qt::ArrowCursor);
    // Comparing the count is enough, as the helper returns each listed name at most once and no
    // others.
    QCOMPARE(enabledCommands().size(), int(std::size(JobCommands)));
    QVERIFY(!m_box->dialog());
}

// A job that fails reaches the error handler; the pointer, the commands and the dialog are
// put back as after a job that ends well.
void TestOkCommand::failedJobRestoresEverything()
{
    m_box->controller().jobs().save = [](DiaLog &) {
        throw OkError(QStringLiteral("trip.tp"), QStringLiteral("書き込めません"));
    };
    QString handled;
    m_box->controller().setErrorHandler([&](const OkError &error) {
        handled = error.message();
        // The handler runs before anything is restored: the dialog is still loaded but hidden and
        // the pointer still busy. A failed check here leaves only the lambda, yet still fails the
        // test.
        QVERIFY(m_box->dialog() && !m_box->dialog()->isVisible());
        QCOMPARE(m_box->mainFrm().cursor().shape(), Qt::WaitCursor);
    });
    DiaLog *dialog = m_box->command("mnuSave");
    QVERIFY(dialog);
    QVERIFY(enterFolder(dialog, m_box->path("empty")));
    QTest::mouseClick(dialog->com_OK(), Qt::LeftButton);

    QCOMPARE(handled, QStringLiteral("書き込めません"));
    QCOMPARE(m_box->mainFrm().cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!m_box->mainFrm().jobRunning());
    QCOMPARE(enabledCommands().size(), int(std::size(JobCommands)));
    QVERIFY(!m_box->dialog());

    // Without a handler of its own the command shows the message.
    m_box->controller().setErrorHandler({});
    dialog = m_box->command("mnuSave");
    QVERIFY(enterFolder(dialog, m_box->path("empty")));
    // Must exist before the click, because the message box opens and is answered inside it.
    test::BoxAnswerer answerer(QMessageBox::Ok);
    QTest::mouseClick(dialog->com_OK(), Qt::LeftButton);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().title, QStringLiteral("ｴﾗｰ"));
    QCOMPARE(answerer.seen.first().text, QStringLiteral("書き込めません"));
    QCOMPARE(m_box->mainFrm().cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!m_box->dialog());
}

// An empty slot is allowed: OK skips the job and still unloads the dialog and restores the
// pointer. A run count of 0 also shows that no other mode's job was called instead.
void TestOkCommand::modeWithoutJobGoesToEpilogue()
{
    m_box->controller().jobs().save = {};
    DiaLog *dialog = m_box->command("mnuSave");
    QVERIFY(dialog);
    QVERIFY(enterFolder(dialog, m_box->path("empty")));
    QTest::mouseClick(dialog->com_OK(), Qt::LeftButton);
    QCOMPARE(m_view.runs, 0);
    QVERIFY(!m_box->dialog());
    QCOMPARE(m_box->mainFrm().cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!m_box->mainFrm().jobRunning());
}

// From the prologue on the commands are refused: one chosen at the prologue's yield neither
// opens the dialog nor changes the job, which is the one OK was pressed for.
void TestOkCommand::commandAtThePrologueYieldIsRefused()
{
    DiaLog *dialog = m_box->command("mnuDirSel");
    QVERIFY(dialog);
    QVERIFY(enterFolder(dialog, m_box->path("images")));
    DialogMode modeAtTheYield = DialogMode::None;
    // Armed only after the folder is entered, so that it fires when the prologue lets events
    // through during the click. If it never fired, the mode would stay None and the first
    // comparison would fail.
    QTimer::singleShot(0, &m_box->mainFrm(), [this, &modeAtTheYield] {
        m_box->command("mnuSave");
        modeAtTheYield = m_box->sengen().DlgMode;
    });
    QTest::mouseClick(dialog->com_OK(), Qt::LeftButton);
    QCOMPARE(modeAtTheYield, DialogMode::FolderImport);
    QCOMPARE(m_view.runs, 1);
    QCOMPARE(m_view.mode, 1);
    QCOMPARE(m_view.entries, (QStringList{"2.jpg", "10.jpg"}));
    QVERIFY(!m_box->dialog());
}

// A mode's check runs before the prologue, with the dialog shown; when it says no, nothing
// else runs and the dialog stays as it was, for the user to try again.
void TestOkCommand::checkRunsFirstWithTheDialogShown()
{
    // Captured by reference, so the same check says no to the first click and yes to the second.
    // The two values below start opposite to what is expected, so a check that is never called
    // fails the test.
    bool answer = false;
    bool shownDuringCheck = false;
    Qt::CursorShape pointerDuringCheck = Qt::WaitCursor;
    m_box->controller().jobs().saveCheck = [&](DiaLog &dialog) {
        shownDuringCheck = dialog.isVisible();
        pointerDuringCheck = m_box->mainFrm().cursor().shape();
        return answer;
    };
    DiaLog *dialog = m_box->command("mnuSave");
    QVERIFY(dialog);
    QVERIFY(enterFolder(dialog, m_box->path("empty")));
    dialog->Text1()->setText(QStringLiteral("trip"));
    QTest::mouseClick(dialog->com_OK(), Qt::LeftButton);
    QVERIFY(shownDuringCheck);
    QCOMPARE(pointerDuringCheck, Qt::ArrowCursor);
    QCOMPARE(m_view.runs, 0);
    // The same object as before the click, not a dialog closed and opened again.
    QCOMPARE(m_box->dialog(), dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->Text1()->text(), QStringLiteral("trip"));

    answer = true;
    QTest::mouseClick(dialog->com_OK(), Qt::LeftButton);
    QCOMPARE(m_view.runs, 1);
    QCOMPARE(m_view.name, QStringLiteral("trip"));
    QVERIFY(!m_box->dialog());
}

QTEST_MAIN(TestOkCommand)
#include "tst_okcommand.moc"
