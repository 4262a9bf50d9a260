// Local
#include "core/albumcodec.h"
#include "files/albumfolder.h"
#include "files/albumlock.h"
#include "files/albumtemp.h"
#include "files/leftovers.h"
#include "files/sheetfile.h"
#include "imaging/thumbnailsheet.h"
#include "tests/app/programdriver.h"
#include "tests/files/pairfixtures.h"
#include "tests/support/bmpfixtures.h"
#include "tests/support/bmpforms.h"
#include "tests/support/importfixtures.h"
#include "tests/support/recordfixtures.h"
#include "window/albumview.h"
#include "window/cellgrid.h"

// Qt
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// System
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

using namespace vuk;
using namespace vuk::test;

// Runs the program's save and open from end to end, with real files in a temporary folder. A
// typical test writes images or album files, starts the program through StartedProgram, drives its
// import, save and open, and compares the cells, the state in Sengen and the bytes on disk.
// Message boxes are met by a BoxAnswerer, which has to exist before the step that raises them and
// keeps what it saw. Two tests fork a child that holds a lock, and use pipes to agree with it on
// the order of events. init() gives each test and each table row fresh folders.
class TestSaveOpen : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void roundTripBringsTheAlbumBack_data();
    void roundTripBringsTheAlbumBack();
    void namesOfThePair_data();
    void namesOfThePair();
    void savingTwiceUnderTwoNames();
    void saveAfterOpenWritesTheRecordRead();
    void emptyAlbum();
    void opensASheetOfEveryForm_data();
    void opensASheetOfEveryForm();
    void longerOldRecordIsReplacedWhole();
    void failedOpenLeavesTheScreenAsItWas_data();
    void failedOpenLeavesTheScreenAsItWas();
    void failedSaveSaysWhichFile();
    void nameBoxRefusals_data();
    void nameBoxRefusals();
    void replacingAFileThatIsNoAlbumAsksFirst_data();
    void replacingAFileThatIsNoAlbumAsksFirst();
    void pageStep();
    void recordLockedByAnotherProcessIsError55();
    void waitingForAnotherWriterKeepsTheWindowPainting();
    void openNamesALeftoverThatIsNotOurs();

private:
    QString start() const { return m_dir->filePath(QStringLiteral("start")); }
    QString photos() const { return m_dir->filePath(QStringLiteral("start/photos")); }
    QString albums() const { return m_dir->filePath(QStringLiteral("start/albums")); }
    QString album(const QString &name) const { return albums() + u'/' + name; }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSaveOpen::init()
{
    // The assignment removes the folder of the test before, so no row sees another row's files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(photos()));
    QVERIFY(QDir().mkpath(albums()));
}

void TestSaveOpen::roundTripBringsTheAlbumBack_data()
{
    QTest::addColumn<int>("count");
    // Three images stay within one row of five cells; 25 fill five rows, more than the ten cells
    // shown, and need the scroll bar.
    QTest::newRow("3 images") << 3;
    QTest::newRow("25 images") << 25;
}

// Import, save, New, open: the same cells, the captions in the " x" form, every image
// reached by the scroll bar, and no image read.
void TestSaveOpen::roundTripBringsTheAlbumBack()
{
    QFETCH(int, count);
    QCOMPARE(writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), count, {40, 30}).size(),
             count);
    StartedProgram p(start());
    QVERIFY(p.importFolder(photos()));
    QCOMPARE(p.sengen().Album.ImgCount, count);
    const QStringList imported = cellsShown(p.frm());
    QVERIFY(p.save(albums(), QStringLiteral("trip")));
    QCOMPARE(cellsShown(p.frm()), imported); // the save changes nothing on screen
    p.frm().menuAction("mnuNew")->trigger();
    QCOMPARE(cellsShown(p.frm()), QStringList(10, QStringLiteral("-")));
    // The images are gone: the open reads the album's own files alone.
    QVERIFY(QDir(photos()).removeRecursively());
    // Moved away from the top so that the check for scroll value 0 below proves that the open
    // resets it.
    p.frm().setScrollValue(MainFrm::ScrRowStep * 3);

    QVERIFY(p.open(albums(), QStringLiteral("trip.tp")));

    QStringList expected = imported;
    // An import writes the sizes with "×" and an opened album with a plain "x"; the rest of the
    // captions must agree.
    expected.replaceInStrings(QStringLiteral(" × "), QStringLiteral(" x "));
    QCOMPARE(cellsShown(p.frm()), expected);
    QCOMPARE(p.frm().statusText(), QStringLiteral("%1枚の画像取り込み終了").arg(count));
    QCOMPARE(p.frm().scrollValue(), 0);
    // The window is 640 x 480 with its frame, so the frame's share is taken off before comparing
    // with the inner size.
    QCOMPARE(p.frm().size(), QSize(640, 480) - (p.frm().frameGeometry().size() - p.frm().size()));
    const Sengen &s = p.sengen();
    QCOMPARE(s.ScrollReady, 1);
    QCOMPARE(s.AlbumShown, 1);
    QCOMPARE(s.SheetSaved, 1);
    QCOMPARE(s.ImgIdx, count);
    // Canonical, because the temporary folder may itself be reached through a link.
    QCOMPARE(s.OpenDir, QDir(albums()).canonicalPath());
    QCOMPARE(s.openedRecordPath, QFile::encodeName(QDir(albums()).canonicalPath()) + "/trip.tp");
    // Goes through the album a row at a time and looks at the upper five cells. With 25 images,
    // row 4 and cell 2 give index 22, whose name is img23.bmp since the files count from 1. With 3
    // images the inner loop stops after cell 2.
    for (int row = 0; row * 5 < count; ++row) {
        p.frm().setScrollValue(row * MainFrm::ScrRowStep);
        for (int n = 0; n < 5 && row * 5 + n < count; ++n) {
            const int i = row * 5 + n;
            QCOMPARE(p.frm().cells().Lab_Nam(n)->text(), QStringLiteral("img%1.bmp").arg(i + 1));
            QCOMPARE(p.frm().cells().Lab_Siz(n)->text(), QStringLiteral(" 40 x 30"));
            // (20, 15) is the middle of a 40 x 30 image, well away from its edges, and the colour
            // tells which image it is.
            QCOMPARE(p.frm().cells().img(n)->picture().pixelColor(20, 15), indexColour(i));
            // The cell has to lead back to its place in the album after scrolling, not just show
            // the right picture.
            QCOMPARE(p.program.albumView().albumIndexOfCell(n), i);
        }
    }
    // New and an import make albums that were not opened from files.
    p.frm().menuAction("mnuNew")->trigger();
    QCOMPARE(p.sengen().openedRecordPath, QByteArray());
}

void TestSaveOpen::namesOfThePair_data()
{
    QTest::addColumn<QString>("name");        // typed into the name box
    QTest::addColumn<QStringList>("files");   // written
    QTest::addColumn<QString>("renameSheet"); // the sheet renamed so before the open
    QTest::addColumn<QString>("record");      // opened
    // The endings are added to whatever was typed, even when it already ends in .tp, so "album.tp"
    // gives album.tp.bmp and album.tp.tp.
    QTest::newRow("album.tp") << "album.tp" << QStringList{"album.tp.bmp", "album.tp.tp"} << ""
                              << "album.tp.tp";
    QTest::newRow("my.album") << "my.album" << QStringList{"my.album.bmp", "my.album.tp"} << ""
                              << "my.album.tp";
    // Albums saved with dotted names by older versions have their sheet at the first dot.
    QTest::newRow("my.album, sheet at the first dot")
        << "my.album" << QStringList{"my.album.bmp", "my.album.tp"} << "my.bmp"
        << "my.album.tp";
    // The record keeps its ending in small letters while the sheet becomes TRIP.BMP, so the open
    // has to find a sheet whose ending is in capitals.
    QTest::newRow("capitals") << "TRIP" << QStringList{"TRIP.bmp", "TRIP.tp"} << "TRIP.BMP"
                              << "TRIP.tp";
}

void TestSaveOpen::namesOfThePair()
{
    QFETCH(QString, name);
    QFETCH(QStringList, files);
    QFETCH(QString, renameSheet);
    QFETCH(QString, record);
    QCOMPARE(writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), 2, {40, 30}).size(), 2);
    StartedProgram p(start());
    QVERIFY(p.importFolder(photos()));
    const QStringList imported = cellsShown(p.frm());
    QVERIFY(p.save(albums(), name));
    // Hidden files are listed too, so a working file left behind by the save would show up here.
    QCOMPARE(QDir(albums()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
    // The list is sorted by name, so the first entry is the sheet: ".bmp" comes before ".tp".
    if (!renameSheet.isEmpty())
        QVERIFY(QFile::rename(album(files.first()), album(renameSheet)));
    p.frm().menuAction("mnuNew")->trigger();

    BoxAnswerer answerer(QMessageBox::Ok);
    QVERIFY(p.open(albums(), record));
    QCOMPARE(answerer.seen.size(), 0);
    QCOMPARE(cellsShown(p.frm()).first(),
             QString(imported.first()).replace(QStringLiteral(" × "), QStringLiteral(" x ")));
    // AlbumPath must name the sheet that was really found, my.bmp in the renamed row and not the
    // my.album.bmp that the save wrote.
    QCOMPARE(p.sengen().AlbumPath, QDir(albums()).canonicalPath() + u'/' +
                                       (renameSheet.isEmpty() ? files.first() : renameSheet));
}

// Each save writes its own pair whole; the second runs the page step, which with no page
// work files writes nothing more.
void TestSaveOpen::savingTwiceUnderTwoNames()
{
    QCOMPARE(writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), 4, {40, 30}).size(), 4);
    StartedProgram p(start());
    QVERIFY(p.importFolder(photos()));
    QVERIFY(p.save(albums(), QStringLiteral("one")));
    // The first save sets SheetSaved, which the second one then starts with.
    QCOMPARE(p.sengen().SheetSaved, 1);
    QVERIFY(p.save(albums(), QStringLiteral("two")));
    QCOMPARE(QDir(albums()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"one.bmp", "one.tp", "two.bmp", "two.tp"}));
    // The name is no part of the contents, so the same album under two names gives the same bytes.
    QCOMPARE(fileBytes(album("two.tp")), fileBytes(album("one.tp")));
    QCOMPARE(fileBytes(album("two.bmp")), fileBytes(album("one.bmp")));
    AlbumRec read;
    // readRecord() gives back an error text; an empty one means that the record was read.
    QCOMPARE(test::readRecord(album("two.tp"), read), QString());
    QCOMPARE(read.ImgCount, 4);
    // Index 3 is the fourth image, stored with its full canonical path.
    QCOMPARE(read.FilePath[3], QDir(photos()).canonicalPath() + QStringLiteral("/img4.bmp"));
}

// An opened album is saved with the count read and all 100 entries as they were read, also
// a name in the single bytes of code page 932 that Windows reads.
void TestSaveOpen::saveAfterOpenWritesTheRecordRead()
{
    AlbumRec written = fullAlbum(42);
    // These characters stand for the single bytes 80, a0, fd, fe and ff, which ordinary text does
    // not produce. A codec that replaced them would change the record on the way through.
    written.FileName[0] = QStringLiteral("\u0080\uF8F0\uF8F1\uF8F2\uF8F3.jpg");
    written.FilePath[0] = QStringLiteral("C:\\写真\\") + written.FileName[0];
    const QByteArray record = encodeAlbum(written).bytes;
    // Checks the starting material first: the name begins at byte 2, and its five single bytes and
    // ".jpg" make nine.
    QCOMPARE(record.mid(2, 9), QByteArray("\x80\xa0\xfd\xfe\xff.jpg"));
    ThumbnailSheet sheet;
    for (int i = 0; i < 42; ++i) {
        QImage block(80, 80, QImage::Format_RGB32);
        block.fill(indexColour(i));
        sheet.putThumbnail(i, block);
    }
    QVERIFY(writeBytes(album("old.tp"), record));
    QVERIFY(writeBytes(album("old.bmp"), encodeSheetBmp(sheet.image())));
    StartedProgram p(start());
    QVERIFY(p.open(albums(), QStringLiteral("old.tp")));
    QCOMPARE(p.sengen().ImgIdx, 42);
    QCOMPARE(p.frm().cells().Lab_Nam(0)->text(), written.FileName[0]);
    QVERIFY(p.save(albums(), QStringLiteral("copy")));
    // Byte for byte, so entries past the 42 shown must survive the open and the save as well.
    QCOMPARE(fileBytes(album("copy.tp")), record);
    QCOMPARE(fileBytes(album("copy.bmp")), fileBytes(album("old.bmp")));
}

// At start and after New: a blank sheet and the count 0, opened as an album without cells.
void TestSaveOpen::emptyAlbum()
{
    QCOMPARE(writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), 2, {40, 30}).size(), 2);
    StartedProgram p(start());
    // Saved straight after the start, before any import, so the untouched state has to give a
    // valid album too.
    QVERIFY(p.save(albums(), QStringLiteral("empty")));
    QVERIFY(p.importFolder(photos()));
    p.frm().menuAction("mnuNew")->trigger();
    QVERIFY(p.save(albums(), QStringLiteral("new")));
    for (const QString &name : {QStringLiteral("empty"), QStringLiteral("new")}) {
        // Filled with five images beforehand, so that a read which left the record alone could not
        // pass for a count of 0.
        AlbumRec read = fullAlbum(5);
        QCOMPARE(test::readRecord(album(name + QStringLiteral(".tp")), read), QString());
        QCOMPARE(read.ImgCount, 0);
        const SheetDecode sheet = decodeSheetBmp(fileBytes(album(name + QStringLiteral(".bmp"))));
        QVERIFY(sheet.ok());
        // The expected sheet is built by hand at full size in the background colour; a leftover of
        // the two imported images would differ from it.
        QImage blank(ThumbnailSheet::Width, ThumbnailSheet::Height, QImage::Format_RGB32);
        blank.fill(ThumbnailSheet::background());
        QCOMPARE(sheet.image, blank);
    }
    QVERIFY(p.open(albums(), QStringLiteral("new.tp")));
    QCOMPARE(cellsShown(p.frm()), QStringList(10, QStringLiteral("-")));
    QCOMPARE(p.frm().statusText(), QStringLiteral("0枚の画像取り込み終了"));
}

void TestSaveOpen::opensASheetOfEveryForm_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QImage>("shown");
    // One row for each form that bmpForms() makes from a pattern of the sheet's size, with the
    // pixels that form should show after decoding.
    for (const BmpForm &form : bmpForms(pattern({ThumbnailSheet::Width, ThumbnailSheet::Height})))
        QTest::newRow(qPrintable(form.name)) << form.bytes << form.shown;
}

// A sheet that a copy on a screen of another depth saved opens as it is: the sheet and the
// ten cells show its pixels.
void TestSaveOpen::opensASheetOfEveryForm()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QImage, shown);
    // Twelve images, more than the ten cells, so that every cell has a picture to compare.
    QVERIFY(writeBytes(album("trip.tp"), encodeAlbum(fullAlbum(12)).bytes));
    QVERIFY(writeBytes(album("trip.bmp"), sheet));
    StartedProgram p(start());
    BoxAnswerer answerer(QMessageBox::Ok);
    QVERIFY(p.open(albums(), QStringLiteral("trip.tp")));
    QCOMPARE(answerer.seen.size(), 0);
    QCOMPARE(p.frm().statusText(), QStringLiteral("12枚の画像取り込み終了"));
    QCOMPARE(p.program.sheet().image(), shown);
    // Cell n shows the sheet's block in column n % 5 and row n / 5, each 80 pixels wide and high:
    // cell 7 compares with the block at (160, 80).
    for (int n = 0; n < CellGrid::CellCount; ++n)
        QCOMPARE(p.frm().cells().img(n)->picture().copy(0, 0, 80, 80),
                 shown.copy(80 * (n % 5), 80 * (n / 5), 80, 80));
}

// An album saved over a longer record: replaced whole, no old bytes after the new record.
void TestSaveOpen::longerOldRecordIsReplacedWhole()
{
    QCOMPARE(writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), 2, {40, 30}).size(), 2);
    // A record of 90 images and 500 more bytes, so that a write which did not cut the old file
    // would leave a tail.
    QVERIFY(writeBytes(album("trip.tp"), encodeAlbum(fullAlbum(90)).bytes + QByteArray(500, 'x')));
    QVERIFY(writeBytes(album("trip.bmp"), encodeSheetBmp(ThumbnailSheet().image())));
    StartedProgram p(start());
    QVERIFY(p.importFolder(photos()));
    BoxAnswerer answerer(QMessageBox::Yes);
    QVERIFY(p.save(albums(), QStringLiteral("trip")));
    QCOMPARE(answerer.seen.size(), 1); // another album: replaced when the user says so
    AlbumRec written = p.sengen().Album;
    // The count is set in a copy before encoding, as the file must carry the two images imported.
    written.ImgCount = 2;
    // Comparing whole files covers the length as well: a single old byte at the end would fail.
    QCOMPARE(fileBytes(album("trip.tp")), encodeAlbum(written).bytes);
}

void TestSaveOpen::failedOpenLeavesTheScreenAsItWas_data()
{
    // The rows fall into two kinds: a sheet that cannot be used beside a good record, and a record
    // that is foreign or not there.
    QTest::addColumn<QString>("record"); // picked, or typed when the list does not hold it
    QTest::addColumn<QString>("text");   // the message's first line: what happened
    QTest::addColumn<QString>("reason"); // beneath it, %A the album folder
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    const QMessageBox::StandardButtons ok = QMessageBox::Ok;
    QTest::newRow("sheet missing") << "nosheet.tp"
                                   << "「nosheet.bmp」が見つかりません"
                                   << "「%A/nosheet.bmp」を読み込めません。見つかりません。" << ok;
    QTest::newRow("a sheet that may not be read")
        << "locked.tp"
        << "「locked.bmp」を読めません"
        << "「%A/locked.bmp」を読み込めません。権限がありません。" << ok;
    QTest::newRow("a folder where the sheet should be")
        << "dirsheet.tp"
        << "「dirsheet.bmp」を読めません"
        << "「%A/dirsheet.bmp」を読み込めません。フォルダです。" << ok;
    QTest::newRow("a sheet of another size")
        << "photo.tp"
        << "「photo.bmp」はアルバムの縮小画像シートではありません"
        << "「%A/photo.bmp」を読み込めません。縮小画像シートの大きさ（400 × 1600）ではありません"
           "（40 × 30）。"
        << ok;
    // This row expects Cancel beside OK; the others expect OK alone.
    QTest::newRow("a foreign file named .tp")
        << "foreign.tp"
        << "foreign.tpは、ファイル形式が無効です"
        << "「%A/foreign.tp」を読み込めません。アルバムファイルではありません（記録が途中で終わっ"
           "ています）。"
        << (QMessageBox::Ok | QMessageBox::Cancel);
    // Nothing creates typed.tp, so the name can get into the dialog by typing alone.
    QTest::newRow("a name that names no file")
        << "typed.tp"
        << "「typed.tp」が見つかりません"
        << "「%A/typed.tp」を読み込めません。見つかりません。" << ok;
}

// Record and sheet are checked before anything changes: the album on screen stays, with
// its cells, status, scroll position, window, record, sheet, SheetSaved and OpenDir; no file
// is created.
void TestSaveOpen::failedOpenLeavesTheScreenAsItWas()
{
    QFETCH(QString, record);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QFETCH(QMessageBox::StandardButtons, buttons);
    // Twelve images need a third row of cells, so the view can be scrolled by a row before the
    // failed open.
    QCOMPARE(writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), 12, {40, 30}).size(), 12);
    QVERIFY(writeBytes(album("nosheet.tp"), oneImageRecord()));
    QVERIFY(writeBytes(album("dirsheet.tp"), oneImageRecord()));
    QVERIFY(QDir(albums()).mkdir(QStringLiteral("dirsheet.bmp")));
    // These two files are made for their own row alone, so a run as root skips that row and still
    // does the others.
    if (record == QLatin1String("locked.tp")) {
        // Root reads a file of mode 000 all the same.
        if (::geteuid() == 0)
            QSKIP("run as root: a file of mode 000 can be read");
        QVERIFY(writeBytes(album("locked.tp"), oneImageRecord()));
        QVERIFY(writeBytes(album("locked.bmp"), encodeSheetBmp(ThumbnailSheet().image())));
        QCOMPARE(::chmod(QFile::encodeName(album("locked.bmp")).constData(), 0), 0);
    }
    QVERIFY(writeBytes(album("foreign.tp"), "not an album"));
    // The sheet beside the foreign record is a good one, so the message can come from the record
    // alone.
    QVERIFY(writeBytes(album("foreign.bmp"), encodeSheetBmp(ThumbnailSheet().image())));
    QVERIFY(writeBytes(album("photo.tp"), oneImageRecord()));
    QVERIFY(writeFilledImage(album("photo.bmp"), {40, 30}, Qt::red));
    // Taken before the program starts; the same listing at the end shows that neither the import
    // nor the failed open left a file here.
    const QStringList files = QDir(albums()).entryList(QDir::AllEntries | QDir::Hidden);
    StartedProgram p(start());
    QVERIFY(p.importFolder(photos()));
    p.frm().setScrollValue(MainFrm::ScrRowStep);
    const Screen before = screenOf(p);
    // The state to be kept is that of an import not yet saved; an open that set SheetSaved too
    // early would show.
    QCOMPARE(before.sheetSaved, 0);

    BoxAnswerer answerer(QMessageBox::Ok);
    QVERIFY(p.open(albums(), record));

    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().title, QStringLiteral("ｴﾗｰ"));
    QCOMPARE(answerer.seen.first().text, text);
    // The message holds the canonical folder, which differs from run to run, so the table writes
    // %A for it.
    QCOMPARE(answerer.seen.first().informativeText,
             reason.replace(QStringLiteral("%A"), QDir(albums()).canonicalPath()));
    QCOMPARE(answerer.seen.first().buttons, buttons);
    QCOMPARE(answerer.seen.first().icon, QMessageBox::NoIcon);
    QVERIFY(screenOf(p) == before);
    QCOMPARE(QDir(albums()).entryList(QDir::AllEntries | QDir::Hidden), files);
    // The failed open closes its dialog, unlike a refused name in a save.
    QVERIFY(!p.program.dialogs().dialog());
}

// A save that fails at its writing says which file it could not write, and changes nothing.
void TestSaveOpen::failedSaveSaysWhichFile()
{
    QCOMPARE(writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), 2, {40, 30}).size(), 2);
    // A folder with the record's name cannot be replaced by a file, which makes the save fail
    // without any change of permissions.
    QVERIFY(QDir(albums()).mkdir(QStringLiteral("trip.tp")));
    StartedProgram p(start());
    QVERIFY(p.importFolder(photos()));
    const Screen before = screenOf(p);
    BoxAnswerer answerer(QMessageBox::Ok);
    QVERIFY(p.save(albums(), QStringLiteral("trip")));
    // One box, the error: the folder must not lead to a question about replacing it first.
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().title, QStringLiteral("ｴﾗｰ"));
    QCOMPARE(answerer.seen.first().text,
             QStringLiteral("「%1/trip.tp」はフォルダなので書き込めません。")
                 .arg(QDir(albums()).canonicalPath()));
    QCOMPARE(answerer.seen.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(screenOf(p) == before);
    // Neither a sheet nor a working file may stay behind, although it is the record that cannot be
    // written.
    QCOMPARE(QDir(albums()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("trip.tp")});
}

void TestSaveOpen::nameBoxRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << ""
                           << "アルバムの名前を入力してください。";
    QTest::newRow("a slash") << "sub/trip"
                             << "アルバムの名前に「/」は使えません。";
    // 252 letters fit by themselves, but with ".bmp" they make 256 bytes, one more than the 255
    // allowed. The message names the sheet because its ending is longer than ".tp".
    QTest::newRow("too long") << QString(252, u'n')
                              << "アルバムの名前が長すぎます。「" + QString(252, u'n') +
                                     ".bmp」は 256 バイトで、このドライブの名前は 255 バイトまで"
                                     "です。";
}

// A name that cannot name an album is refused with the dialog still shown, for another one.
void TestSaveOpen::nameBoxRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // The folder really exists, so "sub/trip" would be a path that can be written if the slash
    // were let through.
    QVERIFY(QDir(albums()).mkdir(QStringLiteral("sub")));
    StartedProgram p(start());
    BoxAnswerer answerer(QMessageBox::Ok);
    QVERIFY(p.save(albums(), name));
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().text, message);
    DiaLog *dialog = p.program.dialogs().dialog();
    QVERIFY(dialog && dialog->isVisible());
    // What was typed stays in the box, so it can be corrected instead of typed again.
    QCOMPARE(dialog->Text1()->text(), name);
    QCOMPARE(p.sengen().SheetSaved, 0);
    QCOMPARE(QDir(albums()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("sub")});
    // Looks inside the subfolder too, where a pair written through the slash would have landed.
    QCOMPARE(QDir(albums() + QStringLiteral("/sub"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestSaveOpen::replacingAFileThatIsNoAlbumAsksFirst_data()
{
    QTest::addColumn<QByteArray>("picture");
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    QTest::newRow("a photo") << test::encodeBmp(red);
    // Of the sheet's size, but with pixels that the open does not read.
    QTest::newRow("a 400 x 1600 bitmap cut short")
        << bmpFormBytes(pattern({400, 1600}), QStringLiteral("RLE8")).chopped(2);
}

// The dialog lists the folder's bitmaps: a name that matches a photo there would replace
// it. The save asks, No by default; No keeps the dialog and the photo.
void TestSaveOpen::replacingAFileThatIsNoAlbumAsksFirst()
{
    QFETCH(QByteArray, picture);
    QCOMPARE(writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), 2, {40, 30}).size(), 2);
    QVERIFY(writeBytes(album("trip.bmp"), picture));
    const QByteArray photo = fileBytes(album("trip.bmp"));
    StartedProgram p(start());
    QVERIFY(p.importFolder(photos()));
    {
        BoxAnswerer answerer(QMessageBox::No);
        QVERIFY(p.save(albums(), QStringLiteral("trip")));
        QCOMPARE(answerer.seen.size(), 1);
        const SeenBox &box = answerer.seen.first();
        QCOMPARE(box.text, QStringLiteral("「trip.bmp」は既にあり、アルバムのファイルではありま"
                                          "せん。置き換えますか？"));
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.defaultButton, QMessageBox::No);
        QCOMPARE(fileBytes(album("trip.bmp")), photo);
        // After No the other half of the pair must not be there either, although nothing stood in
        // its way.
        QVERIFY(!QFileInfo::exists(album("trip.tp")));
        QVERIFY(p.program.dialogs().dialog()->isVisible());
    }
    BoxAnswerer answerer(QMessageBox::Yes);
    // The dialog is still open with the name in it, so a click on OK starts the save again and
    // asks again.
    QTest::mouseClick(p.program.dialogs().dialog()->com_OK(), Qt::LeftButton);
    QCOMPARE(answerer.seen.size(), 1);
    // The file must now decode as a sheet, which the picture in both rows does not.
    QVERIFY(decodeSheetBmp(fileBytes(album("trip.bmp"))).ok());
    QVERIFY(QFileInfo::exists(album("trip.tp")));
}

// Page work files of the current folder move into the album's folder, committed before the
// pair, from the second save of a run on; numbers past ImgIdx are left.
void TestSaveOpen::pageStep()
{
    QCOMPARE(writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), 3, {40, 30}).size(), 3);
    // With three images the pages 0 to 2 belong to the album. Page 1 is left out to show that a
    // gap is passed over, and page 5 lies beyond the album. Each file holds its own name, so a
    // mix-up would show.
    for (const char *name : {"vuko0.vuk", "vuko2.vuk", "vuko5.vuk"})
        QVERIFY(writeBytes(start() + u'/' + QLatin1String(name), QByteArray("page ") + name));
    StartedProgram p(start());
    QVERIFY(p.importFolder(photos()));
    QVERIFY(p.save(albums(), QStringLiteral("first")));
    QCOMPARE(QDir(albums()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"first.bmp", "first.tp"}));
    // The first save of the run must leave the pages where they are.
    QVERIFY(QFileInfo::exists(start() + QStringLiteral("/vuko0.vuk")));

    QVERIFY(p.save(albums(), QStringLiteral("second")));
    QCOMPARE(
        QDir(albums()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        (QStringList{"first.bmp", "first.tp", "img0.img", "img02.img", "second.bmp", "second.tp"}));
    QCOMPARE(fileBytes(album("img0.img")), QByteArray("page vuko0.vuk"));
    QCOMPARE(fileBytes(album("img02.img")), QByteArray("page vuko2.vuk"));
    // Pages 0 and 2 are gone from the start folder, so they were moved and not copied; page 5 is
    // still there.
    QCOMPARE(QDir(start()).entryList({QStringLiteral("vuko*")}, QDir::Files),
             QStringList{QStringLiteral("vuko5.vuk")});
    QCOMPARE(fileBytes(album("second.tp")), fileBytes(album("first.tp")));
}

// Another process holds the record's lock: the save and the open both meet "ｴﾗｰNo55", and
// neither the files nor the screen change.
void TestSaveOpen::recordLockedByAnotherProcessIsError55()
{
    QCOMPARE(writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), 2, {40, 30}).size(), 2);
    StartedProgram p(start());
    QVERIFY(p.importFolder(photos()));
    QVERIFY(p.save(albums(), QStringLiteral("trip")));
    const QByteArray record = fileBytes(album("trip.tp"));

    // Two pipes: through "ready" the child reports whether it has the lock, and through "release"
    // it is told to let go.
    int ready[2];
    int release[2];
    QCOMPARE(::pipe(ready), 0);
    QCOMPARE(::pipe(release), 0);
    // Encoded before the fork, so the child needs nothing but system calls.
    const QByteArray path = QFile::encodeName(album("trip.tp"));
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(path.constData(), O_RDWR);
        // The zeroed start and length make the lock cover the whole file, whatever its size.
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        char byte = ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 1 : 0;
        // The child stays in this read with the file open, and so keeps the lock, until the parent
        // writes a byte. Its exit then closes the file and frees the lock.
        if (::write(ready[1], &byte, 1) != 1 || ::read(release[0], &byte, 1) != 1)
            ::_exit(1);
        ::_exit(0);
    }
    char locked = 0;
    // Waits for the child's report, so the save below cannot run before the lock is taken.
    QCOMPARE(::read(ready[0], &locked, 1), 1);
    QCOMPARE(locked, char(1));

    // New and a second import make the screen an album other than trip, so the save has to ask
    // before it meets the lock.
    p.frm().menuAction("mnuNew")->trigger();
    QVERIFY(p.importFolder(photos()));
    const Screen before = screenOf(p);
    // Yes to the question about replacing the album saved before New, OK to the rest.
    BoxAnswerer answerer(QMessageBox::Yes);
    QVERIFY(p.save(albums(), QStringLiteral("trip")));
    QVERIFY(p.open(albums(), QStringLiteral("trip.tp")));
    // Sent after both attempts, so the lock was held through the whole of each.
    QCOMPARE(::write(release[1], &locked, 1), 1);
    ::waitpid(pid, nullptr, 0);
    for (const int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);

    // The question of the save, its error, then the error of the open. The first is taken off so
    // that the loop sees the two errors alone.
    QCOMPARE(answerer.seen.size(), 3);
    QCOMPARE(answerer.seen.takeFirst().title, QStringLiteral("確認"));
    for (const SeenBox &box : answerer.seen)
        QCOMPARE(box.text, QStringLiteral("ｴﾗｰNo55"));
    QCOMPARE(fileBytes(album("trip.tp")), record);
    QVERIFY(screenOf(p) == before);
    // The failed save must also clear away whatever it had prepared beside the pair.
    QCOMPARE(QDir(albums()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"trip.bmp", "trip.tp"}));
}

// Another VukImg writes the album for a while: the save waits for it with the window's
// events handled (a timer fires, the window could repaint), then saves.
void TestSaveOpen::waitingForAnotherWriterKeepsTheWindowPainting()
{
    QCOMPARE(writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), 2, {40, 30}).size(), 2);
    StartedProgram p(start());
    QVERIFY(p.importFolder(photos()));
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const QByteArray folder = QFile::encodeName(albums());
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child takes the lock through the program's own classes, as a second copy of it
        // would.
        AlbumFolder album;
        FileOps ops;
        AlbumLock lock(album, ops);
        // 1 when the folder was opened and the lock is held; any other result reaches the parent
        // as 0 and fails the test there.
        char byte = album.open(folder, albums()) &&
                    lock.acquire("trip", trustFor(album, "trip"), {}) == AlbumLock::Result::Held;
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(1);
        // WaitMs times 300 microseconds is three tenths of WaitMs milliseconds: long enough for
        // the save to have to wait, and short enough that it does not give up.
        sleepMicroseconds(AlbumLock::WaitMs * 300L);
        lock.release();
        ::_exit(0);
    }
    char locked = 0;
    // The timer and the save start once the lock is known to be held.
    QCOMPARE(::read(ready[0], &locked, 1), 1);
    QCOMPARE(locked, char(1));
    bool firedDuringTheSave = false;
    // Set up before the save, because the save call returns only when it is over. The timer
    // records whether a job was running as it fired; if events were held up until the end of the
    // save, the flag would stay false.
    QTimer::singleShot(50, &p.frm(), [&] { firedDuringTheSave = p.frm().jobRunning(); });

    QVERIFY(p.save(albums(), QStringLiteral("trip")));
    ::waitpid(pid, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    QVERIFY(firedDuringTheSave);
    AlbumRec saved;
    // Waiting must end in a real save: the record is read back and has to hold both images.
    QCOMPARE(readRecord(album(QStringLiteral("trip.tp")), saved), QString());
    QCOMPARE(saved.ImgCount, 2);
}

// A file of the album's name form that is not ours (here a link) is left alone; the album
// opens as it stands, and a note names the file.
void TestSaveOpen::openNamesALeftoverThatIsNotOurs()
{
    QCOMPARE(writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), 2, {40, 30}).size(), 2);
    StartedProgram p(start());
    QVERIFY(p.importFolder(photos()));
    QVERIFY(p.save(albums(), QStringLiteral("trip")));
    // Begins as the album's own working files do, so the open takes notice of it.
    const QByteArray leftover = albumTempPrefix("trip") + "0badf00d.intent";
    // The link's target is relative and so leads to the record beside it. An open that followed
    // the link, or removed what it names, would touch the album itself.
    QCOMPARE(
        ::symlink("trip.tp", QFile::encodeName(album(QFile::decodeName(leftover))).constData()), 0);

    BoxAnswerer answerer(QMessageBox::Ok);
    QVERIFY(p.open(albums(), QStringLiteral("trip.tp")));

    // The status line shows that the open finished in spite of the note.
    QCOMPARE(p.frm().statusText(), QStringLiteral("2枚の画像取り込み終了"));
    // A single box, which must name the leftover as it stands in the folder.
    QCOMPARE(answerer.seen.size(), 1);
    QVERIFY2(answerer.seen.first().text.contains(
                 QStringLiteral("「%1」は").arg(QString::fromLatin1(leftover))),
             qPrintable(answerer.seen.first().text));
    // isSymLink() looks at the link itself, so this fails if the link was removed or a plain file
    // was put in its place.
    QVERIFY(QFileInfo(album(QFile::decodeName(leftover))).isSymLink());
}

QTEST_MAIN(TestSaveOpen)
#include "tst_saveopen.moc"
