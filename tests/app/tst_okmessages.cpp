/*
 * Runs the whole program against files it cannot import or save, and checks which message boxes
 * appear and what state is left behind. Each test prepares a temporary folder, starts a
 * `StartedProgram` on it, opens the dialog through a menu action and clicks `com_OK`. The boxes
 * come up while that click is being handled, so a `BoxAnswerer` has to exist before it; afterwards
 * its `seen` list holds them in order.
 */
#include "app/program.h"
#include "core/sengen.h"
#include "dialog/dialog.h"
#include "dialog/dialogcontroller.h"
#include "dialog/okerror.h"
#include "tests/app/programdriver.h"
#include "tests/support/importfixtures.h"
#include "tests/support/lockholder.h"
#include "tests/support/rawnames.h"
#include "tests/support/recordfixtures.h"
#include "window/mainfrm.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace vuk;
using namespace vuk::test;

namespace {

// `broken` counts from 0 but the file names count from 1, so 3 spoils img4.bmp. A failed check in
// here returns from this helper alone; the calling test is marked failed but runs on.
void writeImages(const QString &dir, int count, int broken)
{
    QCOMPARE(
        test::writeNumberedImages(dir, QStringLiteral("img%1.bmp"), count, QSize(40, 30)).size(),
        count);
    QVERIFY(test::writeBytes(dir + QStringLiteral("/img%1.bmp").arg(broken + 1), "not an image"));
}

} // namespace

class TestOkMessages : public QObject
{
    Q_OBJECT

private slots:
    void brokenFileInImport_data();
    void brokenFileInImport();
    void albumFileInUseShowsError55AndTheProgramGoesOn();
    void importFromAFolderNotNamedInUtf8_data();
    void importFromAFolderNotNamedInUtf8();
};

void TestOkMessages::brokenFileInImport_data()
{
    QTest::addColumn<bool>("pressOk");
    QTest::addColumn<int>("count");
    // Twelve files with the fourth broken: OK skips that one and leaves 11, Cancel stops there and
    // leaves the 3 before it.
    QTest::newRow("OK goes on with the next file") << true << 11;
    QTest::newRow("Cancel keeps what was imported") << false << 3;
}

void TestOkMessages::brokenFileInImport()
{
    QFETCH(bool, pressOk);
    QFETCH(int, count);
    QTemporaryDir tmp;
    const QString start = tmp.filePath(QStringLiteral("start"));
    const QString photos = tmp.filePath(QStringLiteral("start/photos"));
    QVERIFY(QDir().mkpath(photos));
    writeImages(photos, 12, 3);

    StartedProgram started(start);
    Program &p = started.program;
    p.mainFrm().menuAction("mnuDirSel")->trigger();
    DiaLog *dialog = p.dialogs().dialog();
    QVERIFY(dialog);
    QVERIFY(enterFolder(dialog, QDir(photos).canonicalPath()));
    QVERIFY(dialog->com_OK()->isEnabled());

    BoxAnswerer answerer(pressOk ? QMessageBox::Ok : QMessageBox::Cancel);
    QTest::mouseClick(dialog->com_OK(), Qt::LeftButton);

    // One box in both rows: after OK the eight files behind the broken one go in without another
    // message.
    QCOMPARE(answerer.seen.size(), 1);
    const SeenBox &box = answerer.seen.first();
    QCOMPARE(box.title, QStringLiteral("ｴﾗｰ"));
    QCOMPARE(box.text, QStringLiteral("img4.bmpは、ファイル形式が無効です"));
    QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.icon, QMessageBox::NoIcon);

    // The program goes on with the album built so far, the dialog gone.
    QCOMPARE(p.sengen().Album.ImgCount, count);
    QCOMPARE(p.sengen().ScrollReady, 1);
    QCOMPARE(p.sengen().AlbumShown, 1);
    QCOMPARE(p.mainFrm().scrollValue(), 0);
    // Cancel ends with the same finishing text as a full import, here with 3 as the number.
    QCOMPARE(p.mainFrm().statusText(), QStringLiteral("%1枚の画像取り込み終了").arg(count));
    // Asked for afresh, because `dialog` may point to a destroyed object by now.
    QVERIFY(!p.dialogs().dialog());
    QVERIFY(!p.mainFrm().jobRunning());
    QCOMPARE(p.mainFrm().cursor().shape(), Qt::ArrowCursor);
}

void TestOkMessages::albumFileInUseShowsError55AndTheProgramGoesOn()
{
    QTemporaryDir tmp;
    const QString album = tmp.filePath(QStringLiteral("trip.tp"));
    QVERIFY(test::writeBytes(album, test::oneImageRecord()));
    // Declared before `started`, so it is destroyed after the program and outlasts the save.
    test::LockHolder other;
    QVERIFY(other.take(QFile::encodeName(album), true));

    StartedProgram started(tmp.path());
    Program &p = started.program;
    p.mainFrm().menuAction("mnuSave")->trigger();
    DiaLog *dialog = p.dialogs().dialog();
    QVERIFY(dialog);
    dialog->Text1()->setText(QStringLiteral("trip"));
    // A disabled button ignores the click, so the test does not rely on the text alone to enable
    // it.
    dialog->com_OK()->setEnabled(true);

    // Yes to replacing the album there, which is not the one on screen; OK to the error.
    BoxAnswerer answerer(QMessageBox::Yes);
    QTest::mouseClick(dialog->com_OK(), Qt::LeftButton);

    QCOMPARE(answerer.seen.size(), 2);
    // `takeFirst` removes the confirmation, which makes `first()` the error box in the checks that
    // follow.
    QCOMPARE(answerer.seen.takeFirst().title, QStringLiteral("確認"));
    QCOMPARE(answerer.seen.first().title, QStringLiteral("ｴﾗｰ"));
    QCOMPARE(answerer.seen.first().text, QStringLiteral("ｴﾗｰNo55"));
    QCOMPARE(answerer.seen.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(answerer.seen.first().icon, QMessageBox::NoIcon);

    // Unloaded and the pointer back, so the next command opens the dialog again.
    QVERIFY(!p.dialogs().dialog());
    QCOMPARE(p.mainFrm().cursor().shape(), Qt::ArrowCursor);
    p.mainFrm().menuAction("mnuSave")->trigger();
    QVERIFY(p.dialogs().dialog());
    QVERIFY(p.dialogs().dialog()->isVisible());
    // The refused save has neither emptied nor lengthened the record that was there.
    QCOMPARE(QFileInfo(album).size(), test::oneImageRecord().size());
}

void TestOkMessages::importFromAFolderNotNamedInUtf8_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("recorded"); // empty: it cannot be recorded
    // 0x82 cannot begin a UTF-8 character, so this name is readable only through the code page;
    // 0xff and 0xfe never occur in UTF-8 at all.
    QTest::newRow("code page 932") << QByteArray("\x82\xa0") << QStringLiteral("あ");
    QTest::newRow("no text") << QByteArray("\xff\xfe") << QString();
}

// The folder is entered in the dialog's folder list by its bytes; its images are imported
// under its decoded name, or, where it has none, the user is told and nothing changes.
void TestOkMessages::importFromAFolderNotNamedInUtf8()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, recorded);
    QTemporaryDir tmp;
    // Canonical, because paths built from it are compared exactly with the dialog's entries and
    // the recorded paths.
    const QString start = QDir(tmp.path()).canonicalPath();
    // The broken img3.bmp stays in `start`; only the two good images move into the folder under
    // test.
    writeImages(start, 3, 2);
    const QByteArray folder = QFile::encodeName(start) + '/' + name;
    // Works on bytes, since a QString could not carry these names to the disk unchanged. Being
    // declared after `tmp`, it is destroyed while the folder still exists.
    test::RawNames made;
    QVERIFY(made.folder(folder));
    for (const char *image : {"img1.bmp", "img2.bmp"})
        QVERIFY(made.move(QFile::encodeName(start) + '/' + image, folder + '/' + image));

    StartedProgram started(start);
    Program &p = started.program;
    // A marker that differs from the 2 of a successful import, so a refusal that touched the album
    // would show.
    p.sengen().Album.ImgCount = 5;
    p.mainFrm().menuAction("mnuDirSel")->trigger();
    DiaLog *dialog = p.dialogs().dialog();
    QVERIFY(dialog);
    int row = 0;
    // Rows are matched by their bytes, not their displayed text; without a match `row` ends at
    // `count()` and the next check fails.
    while (row < dialog->Dir1()->count() && dialog->Dir1()->entryNativePath(row) != folder)
        ++row;
    QVERIFY(row < dialog->Dir1()->count());
    doubleClick(dialog->Dir1(), row);
    QVERIFY(dialog->com_OK()->isEnabled());

    BoxAnswerer answerer(QMessageBox::Ok);
    QTest::mouseClick(dialog->com_OK(), Qt::LeftButton);
    QVERIFY(!p.dialogs().dialog());
    if (recorded.isEmpty()) {
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen.first().text,
                 QStringLiteral("フォルダ「%1/\\xff\\xfe」の名前は文字に直せないため、"
                                "アルバムに記録できません。")
                     .arg(start));
        QCOMPARE(p.sengen().Album.ImgCount, 5);
        return;
    }
    QVERIFY(answerer.seen.isEmpty());
    QCOMPARE(p.sengen().Album.ImgCount, 2);
    // Index 1 is the second image; its path holds the decoded あ although the folder on disk is
    // still named by the two raw bytes.
    QCOMPARE(p.sengen().Album.FilePath[1], start + QLatin1Char('/') + recorded + "/img2.bmp");
}

QTEST_MAIN(TestOkMessages)
#include "tst_okmessages.moc"
