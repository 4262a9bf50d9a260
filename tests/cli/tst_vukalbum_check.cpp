// Local
#include "files/albumtemp.h"
#include "files/sheetfile.h"
#include "tests/cli/programrun.h"
#include "tests/files/pairfixtures.h"
#include "tests/support/bmpforms.h"
#include "tests/support/importfixtures.h"

// Qt
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vuk;

using test::Run;
using test::vukalbum;

// Drives the built vukalbum binary as a child process on real files and judges it by exit status
// and printed text alone. Qt Test calls init() before each test function and again for each data
// row, so a test may damage the album it gets without affecting the next. Tests that need a
// particular saved state put it over the album that init() made.
class TestVukalbumCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void soundAlbumHasNoProblem();
    void sheetOfEveryFormHasNoProblem();
    void namesEachProblem_data();
    void namesEachProblem();
    void imageBesideTheRecordIsFound();
    void refusesWrongUsage();
    void readersFinishAnInterruptedSave_data();
    void readersFinishAnInterruptedSave();
    // Qt Test pairs a test with the function of the same name plus _data, so this forwarder is
    // what gives the test its own dump and check rows.
    void readersNameALeftoverThatIsNotOurs_data() { readersFinishAnInterruptedSave_data(); }
    void readersNameALeftoverThatIsNotOurs();

private:
    // Like images(), this dereferences m_dir, so it may be called only once init() has run.
    QString albums() const { return m_dir->filePath(QStringLiteral("albums")); }
    QString images() const { return m_dir->filePath(QStringLiteral("images")); }

    // Assigning a new directory in init() destroys the previous one, which deletes its folder from
    // disk.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestVukalbumCheck::initTestCase()
{
    // An unset variable reads as an empty path, which does not exist. A failure here keeps Qt Test
    // from running the test functions, so a wrong setup shows as one message.
    QVERIFY2(QFile::exists(qEnvironmentVariable("VUKALBUM")), "VUKALBUM names no binary");
    // The interrupted-save tests tell the old album from the new one by these two pairs, so both
    // must have been built before any test relies on them.
    QVERIFY(!test::oldPair().sheet.isEmpty());
    QVERIFY(!test::newPair().sheet.isEmpty());
}

void TestVukalbumCheck::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("images")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("albums")));
    // The size 50 × 40 goes into the record through `make`, and the messages expected in
    // namesEachProblem_data() quote it.
    QCOMPARE(test::writeNumberedImages(images(), QStringLiteral("img%1.bmp"), 3, {50, 40}).size(),
             3);
    // `make` gets the name without a suffix; the tests then find the record at trip.tp and the
    // sheet at trip.bmp.
    QCOMPARE(
        vukalbum({QStringLiteral("make"), images(), albums() + QStringLiteral("/trip")}).exitCode,
        0);
}

void TestVukalbumCheck::soundAlbumHasNoProblem()
{
    const Run run = vukalbum({QStringLiteral("check"), albums() + QStringLiteral("/trip.tp")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QString());
}

// The album's sheet as a copy on a screen of another depth saves it.
void TestVukalbumCheck::sheetOfEveryFormHasNoProblem()
{
    const QString sheetPath = albums() + QStringLiteral("/trip.bmp");
    // Decoded once, before the loop overwrites the file, so each form is built from the original
    // pixels and not from the form before it.
    const SheetDecode sheet = decodeSheetBmp(test::fileBytes(sheetPath));
    QVERIFY(sheet.ok());
    for (const test::BmpForm &form : test::bmpForms(sheet.image)) {
        QVERIFY(test::writeBytes(sheetPath, form.bytes));
        const Run run = vukalbum({QStringLiteral("check"), albums() + QStringLiteral("/trip.tp")});
        QVERIFY2(run.exitCode == 0 && run.out.isEmpty(), qPrintable(form.name + u' ' + run.out));
    }
}

void TestVukalbumCheck::namesEachProblem_data()
{
    // A damage is a list of phrases that namesEachProblem() looks for with contains(), so one row
    // can combine several: "rm sheet, rm img1" removes both files. A new phrase needs its own
    // branch there.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("lines"); // %A the album folder, %I the image folder
    QTest::newRow("an image gone")
        << "rm img2" << QStringList{"2 番目の画像「%I/img2.bmp」を読めません。見つかりません。"};
    QTest::newRow("an image of another size")
        << "resize img3"
        << QStringList{"3 番目の画像「%I/img3.bmp」の大きさ 60 × 40 が、記録の 50 "
                       "× 40 と違います。"};
    // The order of the lines counts: the sheet is reported before the images.
    QTest::newRow("no sheet, an image gone")
        << "rm sheet, rm img1"
        << QStringList{"「%A/trip.bmp」を読み込めません。見つかりません。",
                       "1 番目の画像「%I/img1.bmp」を読めません。見つかりません。"};
    // The sheet is replaced by img1, hence the 50 × 40 in the message against the 400 × 1600 that
    // a sheet must have.
    QTest::newRow("a sheet of another size")
        << "small sheet"
        << QStringList{"「%A/trip.bmp」を読み込めません。縮小画像シートの大きさ（400 × 1600）では"
                       "ありません（50 × 40）。"};
    // With an unreadable record there is nothing to compare the sheet or images with, so this one
    // line is the whole output.
    QTest::newRow("no album") << "garbage record"
                              << QStringList{"「%A/trip.tp」を読み込めません。アルバムファイルでは"
                                             "ありません（記録が途中で終わっています）。"};
}

// One line for each problem, exit status 1.
void TestVukalbumCheck::namesEachProblem()
{
    QFETCH(QString, damage);
    QFETCH(QStringList, lines);
    if (damage.contains(QStringLiteral("rm img2")))
        QVERIFY(QFile::remove(images() + QStringLiteral("/img2.bmp")));
    if (damage.contains(QStringLiteral("rm img1")))
        QVERIFY(QFile::remove(images() + QStringLiteral("/img1.bmp")));
    if (damage.contains(QStringLiteral("resize img3")))
        QVERIFY(test::writeFilledImage(images() + QStringLiteral("/img3.bmp"), {60, 40}, Qt::red));
    if (damage.contains(QStringLiteral("rm sheet")))
        QVERIFY(QFile::remove(albums() + QStringLiteral("/trip.bmp")));
    // QFile::copy and QFile::rename both refuse an existing target, so the old sheet is removed
    // before the copy takes its name. The && chain stops at the first step that fails.
    if (damage.contains(QStringLiteral("small sheet")))
        QVERIFY(QFile::copy(images() + QStringLiteral("/img1.bmp"),
                            albums() + QStringLiteral("/trip.bmp.new")) &&
                QFile::remove(albums() + QStringLiteral("/trip.bmp")) &&
                QFile::rename(albums() + QStringLiteral("/trip.bmp.new"),
                              albums() + QStringLiteral("/trip.bmp")));
    if (damage.contains(QStringLiteral("garbage record")))
        QVERIFY(test::writeBytes(albums() + QStringLiteral("/trip.tp"), "garbage"));

    const Run run = vukalbum({QStringLiteral("check"), albums() + QStringLiteral("/trip.tp")});
    // The temporary folder differs from run to run, so its paths can be filled in only here.
    lines.replaceInStrings(QStringLiteral("%A"), albums());
    lines.replaceInStrings(QStringLiteral("%I"), images());
    // The whole output is compared, so an extra, missing or reordered line fails. It comes before
    // the exit status because the first failed comparison ends the test, and the text tells more.
    QCOMPARE(run.out, lines.join(u'\n') + u'\n');
    QCOMPARE(run.exitCode, 1);
}

// As the viewer finds it: an image moved from its recorded folder into the record's is no
// problem, also when the record is named by a relative path; one gone from both is.
void TestVukalbumCheck::imageBesideTheRecordIsFound()
{
    QVERIFY(QFile::rename(images() + QStringLiteral("/img2.bmp"),
                          albums() + QStringLiteral("/img2.bmp")));
    // The relative path resolves against the working directory given to the child, the parent of
    // albums and images.
    const QStringList check{QStringLiteral("check"), QStringLiteral("albums/trip.tp")};
    Run run = vukalbum(check, m_dir->path());
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exitCode, 0);

    QVERIFY(QFile::remove(albums() + QStringLiteral("/img2.bmp")));
    run = vukalbum(check, m_dir->path());
    // With the image in neither folder, the message names the path from the record, not the place
    // beside it.
    QCOMPARE(run.out, QStringLiteral("2 番目の画像「%1/img2.bmp」を読めません。見つかりません。\n")
                          .arg(images()));
    QCOMPARE(run.exitCode, 1);
}

void TestVukalbumCheck::refusesWrongUsage()
{
    // One file is the only accepted count, so none and two are tried. Status 2 keeps wrong usage
    // apart from 1, a problem found in an album.
    for (const QStringList &args :
         {QStringList{QStringLiteral("check")},
          QStringList{QStringLiteral("check"), QStringLiteral("a.tp"), QStringLiteral("b.tp")}}) {
        const Run run = vukalbum(args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("使い方: vukalbum check")), qPrintable(run.err));
    }
}

void TestVukalbumCheck::readersFinishAnInterruptedSave_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("dump") << "dump";
    QTest::newRow("check") << "check";
}

// A save killed between its two renames: the next reader completes it, says so on standard
// error, and reads the new album; nothing of the killed save is left.
void TestVukalbumCheck::readersFinishAnInterruptedSave()
{
    QFETCH(QString, command);
    const QByteArray folder = QFile::encodeName(albums());
    // Leaves trip in the folder as a save stopped halfway would, in place of the finished album
    // from init().
    QVERIFY(test::stopSaveBetweenTheRenames(folder));

    const Run run = vukalbum({command, albums() + QStringLiteral("/trip.tp")});
    QVERIFY2(run.err.startsWith(QStringLiteral("vukalbum %1: 途中で止まっていた保存を最後まで済ませ"
                                               "ました。")
                                    .arg(command)),
             qPrintable(run.err));
    // Only dump prints the album itself, so only its output can show that the new record was read.
    if (command == QStringLiteral("dump"))
        QVERIFY2(run.out.startsWith(QStringLiteral("{\"count\": 3,")), qPrintable(run.out));
    // The save must be carried forward, not rolled back: the old pair here would mean that the
    // reader undid it.
    QCOMPARE(test::whichPair(folder, "trip"), QStringLiteral("new"));
    QCOMPARE(test::tempFiles(folder), QList<QByteArray>());
}

// A journal of the album's name form that is not ours (a link here; another user's file is
// the same) is left alone and named on standard error; the album reads as it stands.
void TestVukalbumCheck::readersNameALeftoverThatIsNotOurs()
{
    QFETCH(QString, command);
    const QByteArray folder = QFile::encodeName(albums());
    // Replaces the album from init() with the known old pair, so that whichPair() can tell
    // afterwards whether the reader changed it.
    QVERIFY(test::writePair(folder, test::oldPair()));
    const QByteArray leftover = albumTempPrefix("trip") + "0badf00d.undo";
    // A relative link target resolves from the link's own folder, so this journal name leads to
    // the album's record.
    QCOMPARE(::symlink("trip.tp", (folder + '/' + leftover).constData()), 0);

    const Run run = vukalbum({command, albums() + QStringLiteral("/trip.tp")});
    // (check also finds that the record's images are missing.)
    if (command == QStringLiteral("dump"))
        QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.startsWith(QStringLiteral("vukalbum %1: 「%2」は、このアルバムの保存が残した"
                                               "ものと確かめられないため、手を付けませんでした。")
                                    .arg(command, QString::fromLatin1(leftover))),
             qPrintable(run.err));
    QCOMPARE(test::whichPair(folder, "trip"), QStringLiteral("old"));
    // The name must still be listed: a reader that cleaned up the link would fail here even with
    // the album intact.
    QVERIFY(test::folderNames(folder).contains(leftover));
}

// Guiless, so the test runs without a display. The moc file is included below because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestVukalbumCheck)
#include "tst_vukalbum_check.moc"
