// Local
#include "files/sheetfile.h"
#include "imaging/thumbnailsheet.h"
#include "tests/cli/programrun.h"
#include "tests/files/pairfixtures.h"
#include "tests/support/bmpfixtures.h"
#include "tests/support/importfixtures.h"
#include "tests/support/jpegfixtures.h"
#include "tests/support/lockholder.h"
#include "tests/support/rawnames.h"
#include "tests/support/shellfixtures.h"

// Qt
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// System
#include <sys/stat.h>
#include <unistd.h>

// std
#include <memory>

using namespace vuk;

using test::Run;

// Runs the program named by VUKALBUM as a child process with its make command, then checks the
// exit status, standard error and the files left behind. Qt Test calls initTestCase() once and
// init() before each data row, so a row starts with a fresh sandbox: seven images in one folder
// and an empty album folder. Plain arguments go through make(); raw file name bytes and a terminal
// need shell(). What was written is read back with test::readRecord(), which returns an error
// text, empty on success. Throughout, status 0 means done, 1 that something failed or was skipped,
// 2 that the command line was wrong.
class TestVukalbumMake : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void writesRecordAndSheet();
    // Qt Test pairs this with exitStatus() by the _data suffix and calls that slot once for each
    // row added here. Renaming one of such a pair without the other breaks the link.
    void exitStatus_data();
    void exitStatus();
    void saysHowManyAFullerFolderHeld_data();
    void saysHowManyAFullerFolderHeld();
    void failureWritesNothing_data();
    void failureWritesNothing();
    void replacesAnExistingAlbumWhole();
    void refusesAnAlbumInUseOrUnwritable();
    void workerCountDoesNotChangeTheAlbum();
    void importsWhatTheViewerShows();
    void recordsTheFoldersRealPath_data();
    void recordsTheFoldersRealPath();
    void takesArgumentsAsBytes();
    void recordsACodePage932FolderByItsText();
    void showsNamesSafely();
    void showsNamesSafelyInTheProgress();

private:
    // Most callers pass absolute paths, so the working directory matters only to the test of
    // relative folder arguments, which passes the sandbox.
    Run make(const QStringList &args, const QString &workingDirectory = {}) const;
    // Runs `script` in /bin/sh in the sandbox, with $VUKALBUM naming the program.
    Run shell(const QString &script) const;
    // The sandbox path as bytes, for joining with file names that no QString could carry
    // unchanged.
    QByteArray sandbox() const { return QFile::encodeName(m_dir->path()); }
    // The sandbox with symbolic links resolved. The temporary folder may itself be reached through
    // a link, and the album records the resolved path, so expected paths are built from this one.
    QString realSandbox() const { return QFileInfo(m_dir->path()).canonicalFilePath(); }
    QString images() const { return m_dir->filePath(QStringLiteral("images")); }
    QString albums() const { return m_dir->filePath(QStringLiteral("albums")); }
    QStringList albumFolderEntries() const;

    // Set once by initTestCase() and shared by all the tests.
    QString m_vukalbum;
    // Replaced by init(); the assignment destroys the previous QTemporaryDir, which removes that
    // folder and what the last row left in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A failure here makes Qt Test skip the test functions, so a wrong VUKALBUM gives one clear
// message and not a failure in each test.
void TestVukalbumMake::initTestCase()
{
    m_vukalbum = qEnvironmentVariable("VUKALBUM");
    QVERIFY2(QFile::exists(m_vukalbum), "VUKALBUM names no program");
}

// The tests count on this state: img1.bmp to img7.bmp, each 100 x 80, and an empty albums folder.
// Changing the number or size means changing the expected counts, sizes and pixels further down.
void TestVukalbumMake::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("images")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("albums")));
    QCOMPARE(test::writeNumberedImages(images(), QStringLiteral("img%1.bmp"), 7, {100, 80}).size(),
             7);
}

// Scripts start in the sandbox, so they can say images or albums/a. Names that are not valid text
// are put into the script with test::shellBytes().
Run TestVukalbumMake::shell(const QString &script) const
{
    return test::shell(script, m_dir->path());
}

Run TestVukalbumMake::make(const QStringList &args, const QString &workingDirectory) const
{
    return test::runProgram(m_vukalbum, QStringList{QStringLiteral("make")} + args,
                            workingDirectory);
}

// Hidden entries are listed too, so a temporary left under a dot name would show up. Sorting by
// name lets callers compare with a literal list.
QStringList TestVukalbumMake::albumFolderEntries() const
{
    return QDir(albums()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                    QDir::Name);
}

void TestVukalbumMake::writesRecordAndSheet()
{
    // The album is named without an extension; the program adds .bmp for the sheet and .tp for the
    // record.
    const Run run = make({images(), albums() + QStringLiteral("/trip")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains(QStringLiteral("7枚の画像取り込み終了")), qPrintable(run.err));
    QCOMPARE(albumFolderEntries(), (QStringList{"trip.bmp", "trip.tp"}));

    AlbumRec album;
    const QString error = test::readRecord(albums() + QStringLiteral("/trip.tp"), album);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(album.ImgCount, 7);
    // Images are recorded in name order while indices start at 0, so index 0 is img1.bmp and index
    // 6 is img7.bmp. ImgSize holds the size of the original image, 100 x 80, not that of its
    // thumbnail.
    for (int i = 0; i < 7; ++i) {
        const QString name = QStringLiteral("img%1.bmp").arg(i + 1);
        QCOMPARE(album.FileName[i], name);
        QCOMPARE(album.ImgSize[i], (std::array<int16_t, 2>{100, 80}));
        QCOMPARE(album.FilePath[i], images() + QLatin1Char('/') + name);
    }
    // The first entry past the count must be empty, so nothing stray follows the seven names.
    QCOMPARE(album.FileName[7], QString());

    // The sheet is decoded from its bytes with the project's own decoder, so the test also shows
    // that the written file can be read back.
    const SheetDecode sheet =
        decodeSheetBmp(test::fileBytes(albums() + QStringLiteral("/trip.bmp")));
    QVERIFY2(sheet.ok(), qPrintable(sheet.error));
    for (int i = 0; i < 7; ++i) {
        // The scale is 80 / 100 = 0.8, which makes the height 80 * 0.8 = 64. Offset (79, 63) is
        // therefore the thumbnail's last pixel and row 64 the first one below it. Checking both
        // sides of the edge catches a thumbnail that is one pixel too large or too small.
        const QPoint slot = ThumbnailSheet::slotOrigin(i);
        // 100 x 80 fits as 80 x 64 at the slot's top-left.
        QCOMPARE(test::pixelAt(sheet.image, slot.x() + 79, slot.y() + 63), test::indexColour(i));
        QCOMPARE(test::pixelAt(sheet.image, slot.x() + 40, slot.y() + 64),
                 ThumbnailSheet::background());
    }
    // The middle of the 80-pixel square at (160, 80), which none of the seven thumbnails may
    // cover.
    QCOMPARE(test::pixelAt(sheet.image, 160 + 40, 80 + 40), ThumbnailSheet::background());
}

void TestVukalbumMake::exitStatus_data()
{
    QTest::addColumn<QStringList>("args"); // %I the image folder, %A the album folder
    QTest::addColumn<bool>("brokenImage");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrHas");

    QTest::newRow("made") << QStringList{"%I", "%A/a"} << false << 0 << "取り込み終了";
    QTest::newRow("name given with .tp") << QStringList{"%I", "%A/a.tp"} << false << 0 << "";
    QTest::newRow("--jobs 2") << QStringList{"--jobs", "2", "%I", "%A/a"} << false << 0 << "";
    QTest::newRow("--jobs=1") << QStringList{"--jobs=1", "%I", "%A/a"} << false << 0 << "";
    // A skipped file gives status 1, yet the album is still written from the images that could be
    // read.
    QTest::newRow("a file skipped") << QStringList{"%I", "%A/a"} << true << 1 << "broken.jpg";
    QTest::newRow("no arguments") << QStringList{} << false << 2 << "vukalbum make";
    QTest::newRow("one argument") << QStringList{"%I"} << false << 2 << "vukalbum make";
    QTest::newRow("three arguments") << QStringList{"%I", "%A/a", "x"} << false << 2 << "";
    QTest::newRow("no album name") << QStringList{"%I", "%A/"} << false << 2 << "";
    QTest::newRow("--jobs 0") << QStringList{"--jobs", "0", "%I", "%A/a"} << false << 2 << "";
    QTest::newRow("--jobs x") << QStringList{"--jobs", "x", "%I", "%A/a"} << false << 2 << "";
    QTest::newRow("--jobs last") << QStringList{"%I", "%A/a", "--jobs"} << false << 2 << "";
    QTest::newRow("unknown option") << QStringList{"-q", "%I", "%A/a"} << false << 2 << "";
}

void TestVukalbumMake::exitStatus()
{
    QFETCH(QStringList, args);
    QFETCH(bool, brokenImage);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrHas);
    // The file begins with a JPEG's marker bytes but holds no picture, so it is taken up as an
    // image and then fails to decode.
    if (brokenImage)
        QVERIFY(test::writeBytes(images() + QStringLiteral("/broken.jpg"), "\xff\xd8\xff garbage"));
    args.replaceInStrings(QStringLiteral("%I"), images());
    args.replaceInStrings(QStringLiteral("%A"), albums());

    const Run run = make(args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(stderrHas), qPrintable(run.err));
    const QStringList written = albumFolderEntries();
    // Status 2 means the program stopped before writing. Statuses 0 and 1 both leave the complete
    // pair, and a name given as a.tp yields a.tp and a.bmp, not a.tp.tp.
    QCOMPARE(written, exitCode == 2 ? QStringList() : (QStringList{"a.bmp", "a.tp"}));
    if (brokenImage) {
        AlbumRec album;
        QVERIFY(test::readRecord(albums() + QStringLiteral("/a.tp"), album).isEmpty());
        // Eight files were in the folder; the broken one takes up no entry in the record.
        QCOMPARE(album.ImgCount, 7);
    }
}

void TestVukalbumMake::saysHowManyAFullerFolderHeld_data()
{
    QTest::addColumn<int>("images");
    QTest::addColumn<QString>("said"); // the line after the completion text; empty for none
    // Exactly 100 images fit, so nothing is left out and no extra line may appear. This row guards
    // the boundary against an off-by-one.
    QTest::newRow("100") << 100 << QString();
    QTest::newRow("150") << 150 << QStringLiteral("150 枚のうち 100 枚を取り込みました");
}

// A folder of more images than an album holds: the album takes the first 100, the exit
// status says it went, and standard error says how many the folder held.
void TestVukalbumMake::saysHowManyAFullerFolderHeld()
{
    // This local hides the method images(), hence this->images() below.
    QFETCH(int, images);
    QFETCH(QString, said);
    // The names start at img1.bmp again and so overwrite the seven files from init(). The folder
    // then holds exactly this many images: 150, not 157.
    QCOMPARE(test::writeNumberedImages(this->images(), QStringLiteral("img%1.bmp"), images, {8, 8})
                 .size(),
             images);

    const Run run = make({this->images(), albums() + QStringLiteral("/a")});
    QCOMPARE(run.exitCode, 0);
    QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty(), qPrintable(run.err));
    // The extra line comes last. Taking it off leaves the completion text as the last line in both
    // rows, so one comparison serves the two.
    if (!said.isEmpty()) {
        QCOMPARE(lines.takeLast(), said);
        QVERIFY2(!lines.isEmpty(), qPrintable(run.err));
    }
    QCOMPARE(lines.last(), QStringLiteral("100枚の画像取り込み終了"));
    AlbumRec album;
    QCOMPARE(test::readRecord(albums() + QStringLiteral("/a.tp"), album), QString());
    // Both rows end with 100 images: the full folder fits whole, the larger one is cut off.
    QCOMPARE(album.ImgCount, 100);
}

// Both columns are paths within the sandbox. The row without images uses the albums folder as its
// source, since init() leaves that one empty.
void TestVukalbumMake::failureWritesNothing_data()
{
    QTest::addColumn<QString>("imageFolder");
    QTest::addColumn<QString>("albumFolder");
    QTest::newRow("missing image folder") << "missing"
                                          << "albums";
    QTest::newRow("image folder is a file") << "images/img1.bmp"
                                            << "albums";
    QTest::newRow("image folder without images") << "albums"
                                                 << "albums";
    QTest::newRow("missing album folder") << "images"
                                          << "nowhere";
    QTest::newRow("album folder is a file") << "images"
                                            << "images/img1.bmp";
}

void TestVukalbumMake::failureWritesNothing()
{
    QFETCH(QString, imageFolder);
    QFETCH(QString, albumFolder);
    // Names are listed before and after the run, hidden ones included, so a stray temporary in the
    // sandbox or beside the images is noticed as well as one in the album folder.
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden);
    const QStringList imagesBefore = QDir(images()).entryList(QDir::AllEntries | QDir::Hidden);

    const Run run = make({m_dir->filePath(imageFolder), m_dir->filePath(albumFolder) + "/a"});

    QCOMPARE(run.exitCode, 1);
    // The wording differs from row to row, so this asks only that the failure is not silent.
    QVERIFY(!run.err.trimmed().isEmpty());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    QCOMPARE(QDir(images()).entryList(QDir::AllEntries | QDir::Hidden), imagesBefore);
    QCOMPARE(albumFolderEntries(), QStringList());
}

// An album is replaced only once both new files are complete; a failure midway leaves the
// old one and no temporary behind.
void TestVukalbumMake::replacesAnExistingAlbumWhole()
{
    const QString tp = albums() + QStringLiteral("/a.tp");
    // The old record is 5000 bytes of filler, longer than a real record of this album. That makes
    // it possible to tell later whether the file was replaced or merely written over from the
    // start.
    QVERIFY(test::writeBytes(tp, QByteArray(5000, 'x')));
    // A folder sitting under the sheet's name cannot be replaced by a file, which forces the
    // failure while the old record is in place.
    QVERIFY(QDir(albums()).mkdir(QStringLiteral("a.bmp")));

    Run run = make({images(), albums() + QStringLiteral("/a")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("a.bmp")), qPrintable(run.err));
    QCOMPARE(test::fileBytes(tp), QByteArray(5000, 'x'));
    // Just the two names from before: no temporary has stayed behind and the folder a.bmp is still
    // there.
    QCOMPARE(albumFolderEntries(), (QStringList{"a.bmp", "a.tp"}));

    // With the obstacle gone, the same command has to succeed.
    QVERIFY(QDir(albums()).rmdir(QStringLiteral("a.bmp")));
    run = make({images(), albums() + QStringLiteral("/a")});
    QCOMPARE(run.exitCode, 0);
    // Replaced, not overwritten in place: the old file's longer tail is gone.
    AlbumRec album;
    QVERIFY(test::readRecord(tp, album).isEmpty());
    QCOMPARE(album.ImgCount, 7);
    QVERIFY(QFileInfo(tp).size() < 5000);
    QCOMPARE(albumFolderEntries(), (QStringList{"a.bmp", "a.tp"}));
    // What was there was no album: nothing to say of it.
    QVERIFY2(!run.err.contains(QStringLiteral("置き換え")), qPrintable(run.err));

    // An album of 7 replaced by one of 2: without a question, but said.
    const QByteArray sheet = test::fileBytes(albums() + QStringLiteral("/a.bmp"));
    // Removes img3.bmp to img7.bmp, which leaves img1.bmp and img2.bmp for the next run.
    for (int i = 3; i <= 7; ++i)
        QVERIFY(QFile::remove(images() + QStringLiteral("/img%1.bmp").arg(i)));
    run = make({images(), albums() + QStringLiteral("/a")});
    QCOMPARE(run.exitCode, 0);
    // The text spans two lines, so it also fixes their order: the replaced album is announced
    // directly before the completion line. The 7 can come only from the old record, as the folder
    // now holds two images.
    QVERIFY2(
        run.err.contains(
            QStringLiteral("7 枚の画像のアルバム「%1」を置き換えました\n2枚の画像取り込み終了\n")
                .arg(tp)),
        qPrintable(run.err));
    QVERIFY(test::readRecord(tp, album).isEmpty());
    QCOMPARE(album.ImgCount, 2);
    // The sheet must change along with the record; otherwise the pair would describe different
    // albums.
    QVERIFY(test::fileBytes(albums() + QStringLiteral("/a.bmp")) != sheet);
}

// Another holder of the record, or a folder without write permission: a message, exit
// status 1, and the album as it was.
void TestVukalbumMake::refusesAnAlbumInUseOrUnwritable()
{
    const QString tp = albums() + QStringLiteral("/a.tp");
    // The content need not be a valid record. It only has to be recognisable, to show that neither
    // refusal touched it.
    QVERIFY(test::writeBytes(tp, "old"));
    {
        // A writer's lock: a reader's would keep no writer out.
        test::LockHolder other;
        // The lock holder lives only to the end of this block, so the permission check below runs
        // without it.
        QVERIFY(other.take(QFile::encodeName(tp), true));
        const Run run = make({images(), albums() + QStringLiteral("/a")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("a.tp」は、ほかの VukImg が使っています。")),
                 qPrintable(run.err));
        QCOMPARE(test::fileBytes(tp), QByteArray("old"));
    }

    // Root writes into any folder: the program runs as nobody then, or the test would test
    // nothing.
    QStringList command{m_vukalbum};
    // A normal user is stopped by removing the write permission from the folder. That does not
    // stop root, so the program is started under another user id instead.
    if (::geteuid() == 0) {
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("running as root without setpriv(1) to drop privileges");
        // The groups are cleared as well, since one kept from root could still grant access.
        command = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                              QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                              m_vukalbum};
        // QTemporaryDir creates its folder for the owner alone. Others get read and search
        // permission here, so the unprivileged program can reach images and albums, but no
        // permission to write.
        QVERIFY(QFile::setPermissions(m_dir->path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther));
    } else {
        // Creating or renaming a file needs write permission on the folder, not on the file, so
        // taking it from albums is enough.
        QVERIFY(QFile::setPermissions(albums(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    QProcess process;
    // The first word is the program to start and the rest go before its arguments. As root that is
    // setpriv with its options and the path of vukalbum; otherwise nothing is left over.
    const QString program = command.takeFirst();
    process.start(program,
                  command + QStringList{QStringLiteral("make"), images(), albums() + "/a"});
    QVERIFY(process.waitForFinished(60000));
    // The permission is given back before the comparisons, because a failing one returns at once
    // and QTemporaryDir must be able to delete the files inside.
    QFile::setPermissions(albums(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(process.exitCode(), 1);
    // Standard error is compared whole, so a second message or a progress text would fail here.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("アルバムのフォルダ「%1」に書き込めません。権限がありません。\n")
                 .arg(albums()));
    QCOMPARE(test::fileBytes(tp), QByteArray("old"));
    QCOMPARE(albumFolderEntries(), QStringList{QStringLiteral("a.tp")});
}

void TestVukalbumMake::workerCountDoesNotChangeTheAlbum()
{
    // These come on top of the seven from init(), so 47 images are shared out among the workers.
    QCOMPARE(test::writeNumberedImages(images(), QStringLiteral("more%1.bmp"), 40, {90, 30}).size(),
             40);
    // One run with a single worker, one with the default number. Equal bytes show that the order
    // in which workers finish does not reach the files. Both runs read the same folder, so the
    // recorded paths agree too.
    QCOMPARE(make({"--jobs", "1", images(), albums() + QStringLiteral("/one")}).exitCode, 0);
    QCOMPARE(make({images(), albums() + QStringLiteral("/all")}).exitCode, 0);
    QCOMPARE(test::fileBytes(albums() + "/one.tp"), test::fileBytes(albums() + "/all.tp"));
    QCOMPARE(test::fileBytes(albums() + "/one.bmp"), test::fileBytes(albums() + "/all.bmp"));
}

// The import takes what the viewer shows and skips what it refuses, with the viewer's
// reason: a photo whose EXIF preview stands for no picture at all is skipped, an RLE
// bitmap whose rows spill past its edge is taken.
void TestVukalbumMake::importsWhatTheViewerShows()
{
    QVERIFY(test::writeBytes(images() + QStringLiteral("/nodata.jpg"),
                             test::previewWithoutPicture(QSize(640, 480))));
    // Index 0 is black and 1 is red. In the stream, 02 01 is a run of two reds and 02 00 of two
    // blacks, FF 01 the run that spills over, 00 00 the end of a row and 00 01 the end of the
    // bitmap. The length 16 is passed because the data contains zero bytes, at which a plain C
    // string would end.
    const QList<QRgb> palette = {qRgb(0, 0, 0), qRgb(255, 0, 0)};
    // 4 × 2: each row two reds, two blacks, then a run of 255 past the edge.
    const QByteArray stream("\x02\x01\x02\x00\xFF\x01\x00\x00"
                            "\x02\x01\x02\x00\xFF\x01\x00\x01",
                            16);
    QVERIFY(test::writeBytes(images() + QStringLiteral("/spill.bmp"),
                             test::rle8Bmp(4, 2, palette, stream)));
    const Run run = make({images(), albums() + QStringLiteral("/a")});
    // The skipped photo alone accounts for status 1; the spilling bitmap must not be mentioned at
    // all.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("nodata.jpg")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("ファイルが途中で切れています")), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("spill.bmp")), qPrintable(run.err));
    AlbumRec album;
    QVERIFY(test::readRecord(albums() + QStringLiteral("/a.tp"), album).isEmpty());
    // Seven from init() and spill.bmp, which sorts after img7.bmp and so lands at index 7.
    QCOMPARE(album.ImgCount, 8);
    QCOMPARE(album.FileName[7], QStringLiteral("spill.bmp"));
    QCOMPARE(album.ImgSize[7], (std::array<int16_t, 2>{4, 2}));
}

void TestVukalbumMake::recordsTheFoldersRealPath_data()
{
    QTest::addColumn<QString>("argument"); // from the sandbox
    QTest::addColumn<QString>("folder");   // the folder recorded, in the real sandbox
    QTest::addColumn<int>("count");

    QTest::newRow("relative") << "images"
                              << "images" << 7;
    QTest::newRow("trailing slash") << "images/"
                                    << "images" << 7;
    QTest::newRow("dot segments and doubled slashes") << "./albums/..//images//"
                                                      << "images" << 7;
    QTest::newRow("a link to the folder") << "imagelink"
                                          << "images" << 7;
    // link/.. is the folder above link's target: other/, not the sandbox.
    QTest::newRow("up from a link") << "link/../images"
                                    << "other/images" << 2;
}

// The album names the folder that was read, whatever folder it is opened from.
void TestVukalbumMake::recordsTheFoldersRealPath()
{
    QFETCH(QString, argument);
    QFETCH(QString, folder);
    QFETCH(int, count);
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("other/deep")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("other/images")));
    // Two images here against seven in the sandbox's own folder, so the count alone tells which of
    // the two was read.
    QCOMPARE(test::writeNumberedImages(m_dir->filePath(QStringLiteral("other/images")),
                                       QStringLiteral("o%1.bmp"), 2, {8, 8})
                 .size(),
             2);
    // The link leads to other/deep, so link/../images is other/images when the file system follows
    // it. Shortening the text first would drop link/.. and arrive at the sandbox's images, with 7
    // in place of 2.
    QVERIFY(QFile::link(QStringLiteral("other/deep"), m_dir->filePath(QStringLiteral("link"))));
    QVERIFY(QFile::link(QStringLiteral("images"), m_dir->filePath(QStringLiteral("imagelink"))));

    // Both arguments are relative, so the program has to run in the sandbox to find them.
    const Run run = make({argument, QStringLiteral("albums/a")}, m_dir->path());
    QCOMPARE(run.exitCode, 0);
    AlbumRec album;
    QCOMPARE(test::readRecord(albums() + QStringLiteral("/a.tp"), album), QString());
    QCOMPARE(album.ImgCount, count);
    for (int i = 0; i < count; ++i)
        QCOMPARE(album.FilePath[i], realSandbox() + u'/' + folder + u'/' + album.FileName[i]);
}

// Paths are the arguments' own bytes, shown decoded only in messages.
void TestVukalbumMake::takesArgumentsAsBytes()
{
    // The literal is split because a hex escape takes in as many hex digits as follow: \xfe
    // directly before dir would swallow the d.
    const QByteArray undecodable = QByteArray("inv\xff\xfe") + "dir";
    test::RawNames made;
    QVERIFY(made.folder(sandbox() + '/' + undecodable));
    // Takes img1.bmp out of images, so six remain there for the last run of this test.
    QVERIFY(made.move(QFile::encodeName(images() + QStringLiteral("/img1.bmp")),
                      sandbox() + '/' + undecodable + "/img1.bmp"));
    // This string hides the method make(). With exec the program takes the shell's place, so the
    // status that comes back is the program's own.
    const QString make = QStringLiteral("exec \"$VUKALBUM\" make %1 %2");

    // Found, read by its bytes, and refused only because the album could not name it.
    Run run = shell(make.arg(test::shellBytes(undecodable), QStringLiteral("albums/inv")));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("「%1/inv\\xff\\xfedir」の名前は文字に直せないため、"
                                             "アルバムに記録できません。")
                                  .arg(realSandbox())),
             qPrintable(run.err));
    // Half of the real name, with no such folder present. The message differs from the one above,
    // which shows that the first run did find its folder by the exact bytes.
    run = shell(make.arg(test::shellBytes("inv\xff"), QStringLiteral("albums/inv")));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("「inv\\xff」を開けません。見つかりません。")),
             qPrintable(run.err));

    // The album's own folder and name are written as their bytes, exactly.
    QVERIFY(made.folder(sandbox() + "/out\xfe"));
    run = shell(
        make.arg(QStringLiteral("images"), test::shellBytes(QByteArray("out\xfe/al\xff") + "bum")));
    QCOMPARE(run.exitCode, 0);
    // Compared as bytes, because a listing decoded to text could hide a changed name.
    QCOMPARE(
        test::folderNames(sandbox() + "/out\xfe"),
        (QList<QByteArray>{QByteArray("al\xff") + "bum.bmp", QByteArray("al\xff") + "bum.tp"}));
    AlbumRec album;
    QCOMPARE(test::readRecord(sandbox() + "/out\xfe/al\xff" + "bum.tp", album), QString());
    QCOMPARE(album.ImgCount, 6);
}

// Named in code page 932 bytes (82 A0 is あ), as from a Windows archive: read by its bytes,
// recorded by its text, as the window names such files.
void TestVukalbumMake::recordsACodePage932FolderByItsText()
{
    // The byte 82 cannot begin a UTF-8 character, so the name is not readable as UTF-8 and has to
    // be recognised as code page 932.
    const QByteArray folder = sandbox() + "/\x82\xa0";
    test::RawNames made;
    QVERIFY(made.folder(folder));
    QVERIFY(
        made.move(QFile::encodeName(images() + QStringLiteral("/img1.bmp")), folder + "/img1.bmp"));

    const Run run = shell(
        QStringLiteral("exec \"$VUKALBUM\" make %1 albums/a").arg(test::shellBytes("\x82\xa0")));
    QCOMPARE(run.exitCode, 0);
    AlbumRec album;
    QCOMPARE(test::readRecord(albums() + QStringLiteral("/a.tp"), album), QString());
    QCOMPARE(album.ImgCount, 1);
    // The folder on disk keeps its bytes 82 A0, while the record holds the decoded text.
    QCOMPARE(album.FilePath[0], realSandbox() + QStringLiteral("/あ/img1.bmp"));
}

namespace {

// Files that cannot be read, so that each is named in a message, and how each is shown.
const QList<std::pair<QByteArray, QString>> &unsafeNames()
{
    static const QList<std::pair<QByteArray, QString>> names = {
        {"\x1b[31mred.jpg", QStringLiteral("\\x1b[31mred.jpg")},
        {"a\nb.jpg", QStringLiteral("a\\x0ab.jpg")},
        {"\xe2\x80\xaegpj.bmp", QStringLiteral("\\u202egpj.bmp")},
        {"bad\\xff.jpg", QStringLiteral("bad\\\\xff.jpg")},
        {"bad\xff.jpg", QStringLiteral("bad\\xff.jpg")},
        {"\x82\xa0.jpg", QStringLiteral("あ.jpg")},
    };
    return names;
}

} // namespace

void TestVukalbumMake::showsNamesSafely()
{
    test::RawNames files;
    for (const auto &[bytes, shown] : unsafeNames())
        QVERIFY(files.file(QFile::encodeName(images()) + '/' + bytes));

    const Run run = make({images(), albums() + QStringLiteral("/a")});
    QCOMPARE(run.exitCode, 1);
    // The prefix and the colon after the name pin it at both ends, so a name shown with something
    // extra at its front or back does not pass.
    for (const auto &[bytes, shown] : unsafeNames())
        QVERIFY2(run.err.contains(QStringLiteral("スキップ: ") + shown + QStringLiteral(": ")),
                 qPrintable(shown));
    // Finding the escaped form is not enough: the raw character must not appear anywhere else in
    // the output either.
    QVERIFY(!run.err.contains(QChar(0x1b)));
    QVERIFY(!run.err.contains(QChar(0x202e)));
    // One line for each file skipped and one for the end.
    QCOMPARE(run.err.count(u'\n'), unsafeNames().size() + 1);
}

// The bar is drawn only on a terminal: script(1) gives the program one.
void TestVukalbumMake::showsNamesSafelyInTheProgress()
{
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        QSKIP("script(1) is not installed");
    // Unlike the names above, this one belongs to a readable image. It causes no skip message, so
    // the progress bar is what has to show it.
    const QString name = QStringLiteral("\x1b[31m\u202e.bmp");
    QVERIFY(test::writeFilledImage(images() + u'/' + name, {8, 8}, Qt::red));

    // The option -e hands on the program's exit status, -q drops script's own messages and -c
    // gives the command. The single quotes leave $VUKALBUM to be expanded by the inner shell.
    const Run run =
        shell(QStringLiteral("script -qec 'exec \"$VUKALBUM\" make images albums/a' /dev/null"));
    QCOMPARE(run.exitCode, 0);
    // The terminal carries both of the program's streams, and script copies them to its standard
    // output, so the bar is looked for in out and not in err. The carriage return ends one drawing
    // of the bar.
    QVERIFY2(run.out.contains(QStringLiteral(" \\x1b[31m\\u202e.bmp\r")), qPrintable(run.out));
    QVERIFY(!run.out.contains(QStringLiteral("\x1b[31m")));
    QVERIFY(!run.out.contains(QChar(0x202e)));
}

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include below
// supplies the meta-object code for a Q_OBJECT class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestVukalbumMake)
#include "tst_vukalbum_make.moc"
