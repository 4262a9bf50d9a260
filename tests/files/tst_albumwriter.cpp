// Local
#include "core/sengen.h"
#include "files/albumlock.h"
#include "files/albumsave.h"
#include "files/albumtemp.h"
#include "files/albumwriter.h"
#include "files/leftovers.h"
#include "tests/files/faultyops.h"
#include "tests/files/pairfixtures.h"
#include "tests/support/lockholder.h"
#include "tests/support/rawnames.h"
#include "tests/support/recordfixtures.h"

// Qt
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// System
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <memory>

using namespace vuk;
using namespace vuk::test;

// Saves albums through writeAlbumPair() and saveAlbum() into a temporary folder on disk, then
// compares the bytes, names and modes found there with what a save must leave. Each test starts
// from an empty folder made by init(), and most call setUpPair() to put a known old pair there
// before the new one is saved over it. whichPair() then tells from the files' bytes whether the
// old or the new pair stands. Faults, refused links and watched writes come in through the FileOps
// object handed to the writer. Work that needs another process or other privileges runs in a
// forked child, which reports back by its exit status or a pipe.
class TestAlbumWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void writesTheExactPair_data();
    void writesTheExactPair();
    void namesAreTheFileSystemsBytes();
    void savesIntoAFolderEndingInASlash();
    void refusesNamesThatCannotNameAnAlbum_data();
    void refusesNamesThatCannotNameAnAlbum();
    void recognisesItsTemporaryNames_data();
    void recognisesItsTemporaryNames();
    void failureAtAnyStepLeavesTheOldPair_data();
    void failureAtAnyStepLeavesTheOldPair();
    void anotherHolderIsRefused();
    void folderWithoutWritePermission();
    void secondRenameRefusedInAStickyFolder();
    void linksInThePairsPlaceAreNeverFollowed_data();
    void linksInThePairsPlaceAreNeverFollowed();
    void pipesAndDevicesAreRefused();
    void modesOfReplacedFiles_data();
    void modesOfReplacedFiles();
    void pageWorkFileThatIsALinkIsLeftAlone();

private:
    // The folder's path as the bytes the system calls take; valid only once init() has set m_dir.
    QByteArray folder() const { return QFile::encodeName(m_dir->path()); }
    void setUpPair(bool oldAlbum);

    // Replaced by init() before each test and each data row; letting go of the previous object
    // removes its folder with all that the last row left there.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The pairs are made before any child is forked: Qt's image conversion runs on a thread
// pool, which a forked child does not have.
void TestAlbumWriter::initTestCase()
{
    // The first call fills the function's static, so a child forked later inherits the finished
    // bytes and need not convert an image itself.
    QVERIFY(!oldPair().sheet.isEmpty());
    QVERIFY(!newPair().sheet.isEmpty());
}

void TestAlbumWriter::init()
{
    m_dir = fastSandbox();
    QVERIFY(m_dir->isValid());
}

// Removes the album's two files and, for an old album, writes the old pair with the plain
// operations, so a fault meant for the tested save cannot strike the preparation. Other files in
// the folder are left as they are.
void TestAlbumWriter::setUpPair(bool oldAlbum)
{
    QVERIFY(resetPair(folder(), oldAlbum));
    // Confirms the starting state: a later "old" or "none" shows that a save changed nothing only
    // if the folder began that way.
    QCOMPARE(whichPair(folder(), "trip"),
             oldAlbum ? QStringLiteral("old") : QStringLiteral("none"));
}

void TestAlbumWriter::writesTheExactPair_data()
{
    QTest::addColumn<QByteArray>("oldRecord"); // none when empty
    QTest::addColumn<QByteArray>("oldSheet");
    QTest::newRow("first save") << QByteArray() << QByteArray();
    QTest::newRow("over an album") << oldPair().record << oldPair().sheet;
    // The old record is 5000 bytes longer than a real one. A save that wrote over it in place
    // without cutting it would leave a tail, and the byte comparison in whichPair() would give
    // "mixed".
    QTest::newRow("over a longer record")
        << oldPair().record + QByteArray(5000, 'x') << oldPair().sheet;
    // Neither file can be read as an album, yet both must be replaced: what the old files hold
    // does not decide whether a save may go ahead.
    QTest::newRow("over other files") << QByteArray("text") << QByteArray("photo");
}

void TestAlbumWriter::writesTheExactPair()
{
    QFETCH(QByteArray, oldRecord);
    QFETCH(QByteArray, oldSheet);
    // The rows give both old files or neither, so the record alone decides whether there is
    // anything to put in place.
    if (!oldRecord.isEmpty()) {
        QVERIFY(putFile(folder() + "/trip.tp", oldRecord));
        QVERIFY(putFile(folder() + "/trip.bmp", oldSheet));
        // A replaced file keeps its permissions.
        QCOMPARE(::chmod((folder() + "/trip.tp").constData(), 0640), 0);
    }

    QVERIFY(writePair(folder(), newPair()));

    QCOMPARE(whichPair(folder(), "trip"), QStringLiteral("new"));
    // The exact listing also rules out a lock file or a temporary left beside the pair.
    // folderNames() sorts, so the sheet comes before the record.
    QCOMPARE(folderNames(folder()), (QList<QByteArray>{"trip.bmp", "trip.tp"}));
    struct stat info;
    QCOMPARE(::stat((folder() + "/trip.tp").constData(), &info), 0);
    // A first save gets 0666 less the umask, for example 0644 under a umask of 022; a save over a
    // file keeps the 0640 set above.
    QCOMPARE(info.st_mode & 0777, oldRecord.isEmpty() ? 0666 &
                                                            ~[] {
                                                                // The mask can be read only by setting it, so it is
                                                                // set to 0 and put back at once.
                                                                const mode_t mask = ::umask(0);
                                                                ::umask(mask);
                                                                return mask;
                                                            }()
                                                      : 0640u);
}

// The folder and the name are written as the bytes given, UTF-8 or not.
void TestAlbumWriter::namesAreTheFileSystemsBytes()
{
    // The bytes 0xff and 0xfe occur in no UTF-8 text, so a path that went through a decoded string
    // on its way to the system would come out changed and miss this folder.
    const QByteArray sub = folder() + "/f\xff\xfe";
    test::RawNames made;
    QVERIFY(made.folder(sub));
    FileOps ops;
    // Folder and name are each given twice, as bytes and as text; the text spells the odd bytes
    // out with backslashes, so it names no file here. The byte literal is split after \xff because
    // the "b" of "bum" is a hex digit and would otherwise be read as part of the escape.
    const AlbumTarget target{sub, QStringLiteral("f\\xff\\xfe"),
                             "al\xff"
                             "bum",
                             QStringLiteral("al\\xffbum")};
    QVERIFY(writeAlbumPair(target, newPair().record, newPair().sheet, ops).ok());
    QCOMPARE(folderNames(sub), (QList<QByteArray>{"al\xff"
                                                  "bum.bmp",
                                                  "al\xff"
                                                  "bum.tp"}));
    QCOMPARE(fileBytes(sub + "/al\xff"
                             "bum.tp"),
             newPair().record);
}

// The root folder's path ends in "/": the program joins another one, and uses the path so.
void TestAlbumWriter::savesIntoAFolderEndingInASlash()
{
    Sengen sengen;
    sengen.Album = test::oneImageAlbum();
    sengen.ImgIdx = 1;
    ThumbnailSheet sheet;
    // folder() has no slash at its end, so one is added to both forms of the path to stand for a
    // folder such as "/".
    const AlbumTarget target{folder() + '/', m_dir->path() + u'/', "trip", QStringLiteral("trip")};
    FileOps ops;
    QVERIFY(saveAlbum(sengen, sheet, target, ops).ok());
    // The doubled slash stays in the stored paths. The system takes a run of slashes within a path
    // as one, so the files still land in the same folder, as the listing below shows.
    QCOMPARE(sengen.AlbumPath, m_dir->path() + QStringLiteral("//trip.tp"));
    QCOMPARE(sengen.TmpName, m_dir->path() + QStringLiteral("//trip.bmp"));
    QCOMPARE(sengen.SheetSaved, 1);
    QCOMPARE(folderNames(folder()), (QList<QByteArray>{"trip.bmp", "trip.tp"}));
    QCOMPARE(fileBytes(folder() + "/trip.tp"), test::oneImageRecord());
}

void TestAlbumWriter::refusesNamesThatCannotNameAnAlbum_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("problem"); // empty: the name is written
    QTest::newRow("empty") << QByteArray() << QStringLiteral("アルバムの名前を入力してください。");
    QTest::newRow("slash") << QByteArray("sub/trip") << QStringLiteral("「/」は使えません");
    // NAME.bmp is 249 bytes: it fits, with temporary names of their own length.
    QTest::newRow("245 bytes") << QByteArray(245, 'n') << QString();
    // With ".bmp" the name has 252 + 4 = 256 bytes, one too many, while with ".tp" it has 255 and
    // would fit. The longer of the two names therefore decides, and the album is refused as a
    // whole.
    QTest::newRow("252 bytes") << QByteArray(252, 'n')
                               << QStringLiteral("は 256 バイトで、このドライブの名前は 255 "
                                                 "バイトまでです。");
}

void TestAlbumWriter::refusesNamesThatCannotNameAnAlbum()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, problem);
    FileOps ops;
    const WriteStatus status =
        writeAlbumPair(targetIn(folder(), name), newPair().record, newPair().sheet, ops);
    if (problem.isEmpty()) {
        QVERIFY2(status.ok(), qPrintable(status.error));
        QCOMPARE(folderNames(folder()), (QList<QByteArray>{name + ".bmp", name + ".tp"}));
    } else {
        QVERIFY2(status.error.contains(problem), qPrintable(status.error));
        // A refused name leaves nothing at all in the folder, neither one half of the pair nor a
        // lock file.
        QCOMPARE(folderNames(folder()), QList<QByteArray>());
    }
}

void TestAlbumWriter::recognisesItsTemporaryNames_data()
{
    // The good names are this prefix, eight lower-case hex digits and one of three endings; each
    // bad row breaks one part of that form.
    const QByteArray prefix = albumTempPrefix("trip");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("kind"); // -1: not the album's
    QTest::newRow("data") << prefix + "0123abcd.tmp" << int(AlbumTempKind::Data);
    QTest::newRow("intent") << prefix + "0123abcd.intent" << int(AlbumTempKind::Intent);
    QTest::newRow("undo") << prefix + "0123abcd.undo" << int(AlbumTempKind::Undo);
    // "trip" is the beginning of "trip2", so this row shows that an album does not claim the files
    // of another whose name merely starts with its own.
    QTest::newRow("another album's") << albumTempPrefix("trip2") + "0123abcd.tmp" << -1;
    QTest::newRow("capitals") << prefix + "0123ABCD.tmp" << -1;
    QTest::newRow("short") << prefix + "0123abc.tmp" << -1;
    // The whole name has to match: something after the known ending makes it a stranger's file.
    QTest::newRow("other ending") << prefix + "0123abcd.tmp~" << -1;
    // The shared beginning ".vuk-" is not enough to make a file the album's, so a file of the
    // user's with such a name is not taken for a temporary.
    QTest::newRow("the user's") << QByteArray(".vuk-notes.tmp") << -1;
}

void TestAlbumWriter::recognisesItsTemporaryNames()
{
    QFETCH(QByteArray, name);
    QFETCH(int, kind);
    const std::optional<AlbumTempKind> found = albumTempKind(name, "trip");
    // -1 stands for an empty result, so that one column can hold both the kinds and "not
    // recognised".
    QCOMPARE(found ? int(*found) : -1, kind);
    // Made names are short and the album's own, whatever its name's length.
    const QByteArray made = albumTempName(QByteArray(245, 'n'), AlbumTempKind::Intent);
    // The album's name cannot be part of the made name: 245 bytes with eight digits and ".intent"
    // would already be 260, over the limit of 255.
    QCOMPARE(made.size(), 29);
    QCOMPARE(albumTempKind(made, QByteArray(245, 'n')), AlbumTempKind::Intent);
    // Two calls for the same album and kind give different names, so a new save does not pick the
    // name of a file that an earlier one left.
    QVERIFY(made != albumTempName(QByteArray(245, 'n'), AlbumTempKind::Intent));
}

void TestAlbumWriter::failureAtAnyStepLeavesTheOldPair_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("oldAlbum");
    QTest::addColumn<bool>("refuseLinks");
    // Two errors, with and without an old album, with and without hard links: eight rows, each of
    // which runs the whole loop over the save's calls.
    for (const int error : {ENOSPC, EIO})
        for (const bool oldAlbum : {true, false})
            for (const bool refuseLinks : {false, true})
                QTest::addRow("%s, %s%s", strerrorname_np(error),
                              oldAlbum ? "over an album" : "first save",
                              refuseLinks ? ", no hard links" : "")
                    << error << oldAlbum << refuseLinks;
}

// Every write, fsync, close, rename, link, unlink and open fails in turn: a failure reported
// leaves the old pair exactly, success the new one, and the next reader finds no temporary.
void TestAlbumWriter::failureAtAnyStepLeavesTheOldPair()
{
    QFETCH(int, error);
    QFETCH(bool, oldAlbum);
    QFETCH(bool, refuseLinks);
    const QString before = oldAlbum ? QStringLiteral("old") : QStringLiteral("none");
    int at = 1;
    for (;; ++at) {
        setUpPair(oldAlbum);
        // Strikes call number `at` of the save with `error`. The pair is set up afresh before each
        // round, since the round before may have saved the new one.
        FaultyOps ops(at, error, refuseLinks);
        const WriteStatus status =
            writeAlbumPair(targetIn(folder()), newPair().record, newPair().sheet, ops);
        // Looked at before the reader below runs, because the reader may tidy up or finish what a
        // save left; this is the state the writer itself left behind.
        const QString after = whichPair(folder(), "trip");
        // The save ended before reaching call `at`, so each earlier call has had its turn. This
        // last round ran without a fault and must succeed.
        if (!ops.struck()) {
            QVERIFY2(status.ok(), qPrintable(status.error));
            QCOMPARE(after, QStringLiteral("new"));
            break;
        }
        if (status.ok()) {
            QCOMPARE(after, QStringLiteral("new")); // only the tidying after the commit failed
        } else {
            QVERIFY2(after == before, qPrintable(QStringLiteral("call %1: %2").arg(at).arg(after)));
            // The message must speak of writing, and not of reading (the second check), even where
            // the struck call belonged to keeping the old files.
            QVERIFY2(status.error.contains(QStringLiteral("を書き込めません。")),
                     qPrintable(status.error));
            QVERIFY2(!status.error.contains(QStringLiteral("読み取れません")),
                     qPrintable(status.error));
        }
        FileOps system;
        const AlbumRead read = readAlbumPair(sourceIn(folder()), system);
        // A read succeeds exactly when there is an album: after a failed first save there is none,
        // and the read has to say so.
        QCOMPARE(read.ok(), after != QStringLiteral("none"));
        QCOMPARE(tempFiles(folder()), QList<QByteArray>());
        // The reader may remove temporaries, but it must not change which pair stands.
        QCOMPARE(whichPair(folder(), "trip"), after);
    }
    // At least 15 calls were struck in turn. Without this check the test would also pass if the
    // faults no longer reached the writer and the loop ended in its first round.
    QVERIFY2(at > 15, qPrintable(QString::number(at)));
}

// A write lock on the record, or the album's lock held by another writer, keeps a writer
// out: the writer says so and changes nothing. A read lock, which anyone who may read the
// record can take, does not; nor does a holder that finishes within the wait.
void TestAlbumWriter::anotherHolderIsRefused()
{
    for (const bool forWriting : {true, false}) {
        setUpPair(true);
        LockHolder other;
        QVERIFY(other.take(folder() + "/trip.tp", forWriting));
        FileOps ops;
        const WriteStatus status =
            writeAlbumPair(targetIn(folder()), newPair().record, newPair().sheet, ops);
        // Only the write lock makes the save report the album as in use; under the read lock it
        // goes through, and the new pair stands.
        QCOMPARE(status.inUse, forWriting);
        if (forWriting)
            QVERIFY2(
                status.error.contains(QStringLiteral("trip.tp」は、ほかの VukImg が使っています")),
                qPrintable(status.error));
        QCOMPARE(whichPair(folder(), "trip"), forWriting ? "old" : "new");
    }
    // A child holds the album's lock until it is told to let go, or for a fifth of the wait.
    for (const bool heldThroughout : {true, false}) {
        setUpPair(true);
        // Two pipes order the processes: through `ready` the child says that it has the lock,
        // through `release` the parent says that its save is over.
        int ready[2];
        int release[2];
        QCOMPARE(::pipe(ready), 0);
        QCOMPARE(::pipe(release), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            AlbumFolder album;
            FileOps ops;
            AlbumLock lock(album, ops);
            // The byte is 1 only if the folder was opened and the lock was gained; the parent
            // checks it, since a check failing in the child would not reach the test's result.
            char byte =
                album.open(folder(), m_dir->path()) &&
                lock.acquire("trip", trustFor(album, "trip"), {}) == AlbumLock::Result::Held;
            // Sent while the lock is held, and the parent waits for it before saving, so the save
            // cannot get in ahead of the lock.
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(1);
            // Blocks until the parent's save has returned, so the lock outlasts the whole of the
            // writer's wait.
            if (heldThroughout && ::read(release[0], &byte, 1) != 1)
                ::_exit(1);
            // WaitMs is in milliseconds and the pause in microseconds: WaitMs * 200 is a fifth of
            // WaitMs * 1000. A wait of 1000 ms would give a pause of 200 ms.
            if (!heldThroughout)
                sleepMicroseconds(AlbumLock::WaitMs * 200L);
            // Has to be called here, because _exit() runs no destructors.
            lock.release();
            ::_exit(0);
        }
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), 1);
        QCOMPARE(byte, char(1));
        FileOps ops;
        const WriteStatus status =
            writeAlbumPair(targetIn(folder()), newPair().record, newPair().sheet, ops);
        // Written in both rounds, though the child reads it only in the first. In the second the
        // write still succeeds, as this process keeps the pipe's reading end open until the loop
        // below.
        QCOMPARE(::write(release[1], &byte, 1), 1);
        ::waitpid(pid, nullptr, 0);
        for (const int fd : {ready[0], ready[1], release[0], release[1]})
            ::close(fd);
        if (heldThroughout) {
            QVERIFY(status.inUse);
            QVERIFY2(status.error.contains(QStringLiteral("ほかの VukImg が書き込んでいます")),
                     qPrintable(status.error));
            QCOMPARE(whichPair(folder(), "trip"), QStringLiteral("old"));
        } else {
            QVERIFY2(status.ok(), qPrintable(status.error));
            QCOMPARE(whichPair(folder(), "trip"), QStringLiteral("new"));
        }
        // The last holder removed its lock file.
        QCOMPARE(QFileInfo::exists(QFile::decodeName(folder() + '/' + albumLockName("trip"))),
                 false);
    }
}

void TestAlbumWriter::folderWithoutWritePermission()
{
    setUpPair(true);
    const QList<QByteArray> before = folderNames(folder());
    // The work may run in a forked child, where a failed QCOMPARE would be lost, so it gives its
    // verdict as a number. 125 means that the privileges could not be dropped, 126 that the child
    // did not exit normally.
    const int result = withoutWriteAccess(folder(), [this] {
        FileOps ops;
        const WriteStatus status =
            writeAlbumPair(targetIn(folder()), newPair().record, newPair().sheet, ops);
        return status.error == QStringLiteral("「%1/trip.bmp」を書き込めません。権限がありません。")
                                   .arg(m_dir->path())
                   ? 0
                   : 1;
    });
    if (::geteuid() == 0)
        qInfo("written as nobody, without write permission on the folder");
    QCOMPARE(result, 0);
    // The listing is unchanged, so the refused save left no lock file or temporary either.
    QCOMPARE(folderNames(folder()), before);
    QCOMPARE(whichPair(folder(), "trip"), QStringLiteral("old"));
}

// In a sticky folder only a file's owner may replace it: a record of another user's makes
// the second rename fail, after the sheet has been replaced, and the sheet is put back.
void TestAlbumWriter::secondRenameRefusedInAStickyFolder()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to give the record and the sheet two owners and to save as nobody");
    setUpPair(true);
    const uid_t nobody = 65534;
    // The sheet now belongs to the user who will save and the record stays root's, so the first
    // rename is allowed and the second is not.
    QCOMPARE(::chown((folder() + "/trip.bmp").constData(), nobody, nobody), 0);
    // Everyone may create files here, which the save needs for its temporaries; the sticky bit
    // limits only the replacing and removing of other users' files.
    QCOMPARE(::chmod(folder().constData(), 01777), 0);
    const int result = inChild([this] {
        if (!becomeNobody())
            return 125;
        FileOps ops;
        const WriteStatus status =
            writeAlbumPair(targetIn(folder()), newPair().record, newPair().sheet, ops);
        // The message names the record, not the sheet, which tells this refusal from one at the
        // first rename.
        return status.error == QStringLiteral("「%1/trip.tp」を書き込めません。権限がありません。")
                                   .arg(m_dir->path())
                   ? 0
                   : 1;
    });
    QCOMPARE(result, 0);
    QCOMPARE(whichPair(folder(), "trip"), QStringLiteral("old"));
    QCOMPARE(tempFiles(folder()), QList<QByteArray>());
}

namespace {

// The system's operations, with what they wrote: whether any write held `secret`, and how
// many bytes all writes held.
class WatchingOps : public FileOps
{
public:
    explicit WatchingOps(QByteArray secret, bool refuseLinks)
        : m_secret(std::move(secret)), m_refuseLinks(refuseLinks)
    {
    }

    bool leaked = false;
    qint64 written = 0;

    // Notes the buffer before passing it on, so a write counts with the size asked for, even if
    // the system then takes less or fails. Each buffer is searched by itself, and `leaked` stays
    // set once it is.
    ssize_t write(int fd, const void *data, size_t size) override
    {
        const QByteArray bytes(static_cast<const char *>(data), qsizetype(size));
        leaked = leaked || bytes.contains(m_secret);
        written += qint64(size);
        return FileOps::write(fd, data, size);
    }
    int linkAt(int dir, const char *from, const char *to) override
    {
        // EPERM is what Linux gives on a file system without hard links, so the writer has to keep
        // the old file in another way.
        if (!m_refuseLinks)
            return FileOps::linkAt(dir, from, to);
        errno = EPERM;
        return -1;
    }

private:
    QByteArray m_secret;
    bool m_refuseLinks;
};

// Reads the mask by setting it. The mask belongs to the whole process and is 0 between the two
// calls, so no other thread may be creating files meanwhile.
mode_t umaskNow()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

void TestAlbumWriter::linksInThePairsPlaceAreNeverFollowed_data()
{
    QTest::addColumn<QByteArray>("linked"); // trip.bmp or trip.tp
    QTest::addColumn<QByteArray>("target"); // "secret", "setuid" (files of their own) or a path
    QTest::addColumn<bool>("refuseLinks");
    for (const bool refuseLinks : {false, true}) {
        const char *links = refuseLinks ? ", no hard links" : "";
        QTest::addRow("sheet to a private file%s", links)
            << QByteArray("trip.bmp") << QByteArray("secret") << refuseLinks;
        QTest::addRow("record to a private file%s", links)
            << QByteArray("trip.tp") << QByteArray("secret") << refuseLinks;
        // /dev/zero never ends: a save that copied what the link points to would go on writing
        // until the disk was full.
        QTest::addRow("sheet to /dev/zero%s", links)
            << QByteArray("trip.bmp") << QByteArray("/dev/zero") << refuseLinks;
        QTest::addRow("record to a setuid file%s", links)
            << QByteArray("trip.tp") << QByteArray("setuid") << refuseLinks;
    }
}

// NAME.bmp or NAME.tp is a link (another user's, where the test runs as root): the save
// replaces the link itself, as a rename does. Nothing written holds the target's bytes,
// nothing is written past the pair's own size, the target is as it was, and the new file
// has what the umask gives, never setuid.
void TestAlbumWriter::linksInThePairsPlaceAreNeverFollowed()
{
    QFETCH(QByteArray, linked);
    QFETCH(QByteArray, target);
    QFETCH(bool, refuseLinks);
    setUpPair(true);
    QTemporaryDir elsewhere;
    const QByteArray secretBytes = "the other user's secret, not an album";
    QByteArray pointed = target;
    // A target given as a path is the system's own and is used as it stands; only the named ones
    // are created here and given a mode and an owner.
    if (!target.startsWith('/')) {
        pointed = QFile::encodeName(elsewhere.filePath(QFile::decodeName(target)));
        QVERIFY(putFile(pointed, secretBytes));
        QCOMPARE(::chmod(pointed.constData(), target == "setuid" ? 04755 : 0600), 0);
        if (::geteuid() == 0)
            QCOMPARE(::chown(pointed.constData(), 65534, 65534), 0);
    }
    const QByteArray path = folder() + '/' + linked;
    // symlink() does not replace an existing name, so the pair's own file has to go first.
    QCOMPARE(::unlink(path.constData()), 0);
    QCOMPARE(::symlink(pointed.constData(), path.constData()), 0);
    struct stat before;
    // Taken after the mode and the owner are set, so a difference found later comes from the save.
    QCOMPARE(::stat(pointed.constData(), &before), 0);

    WatchingOps ops(secretBytes, refuseLinks);
    const WriteStatus status =
        writeAlbumPair(targetIn(folder()), newPair().record, newPair().sheet, ops);

    QVERIFY2(status.ok(), qPrintable(status.error));
    // whichPair() follows links, so this alone would also hold if the save had written through the
    // link; the lstat() below shows that the link is gone.
    QCOMPARE(whichPair(folder(), "trip"), QStringLiteral("new"));
    QVERIFY(!ops.leaked);
    // Twice the pair and 4096 bytes leave room for the save's own small files and for keeping an
    // old one, but not for a copy of an endless device.
    QVERIFY2(ops.written < 2 * (newPair().record.size() + newPair().sheet.size()) + 4096,
             qPrintable(QString::number(ops.written)));
    struct stat after;
    QCOMPARE(::stat(pointed.constData(), &after), 0);
    QCOMPARE(after.st_mode, before.st_mode);
    // /dev/zero is left out because fileBytes() reads to the end of a file, and there is none.
    if (!target.startsWith('/'))
        QCOMPARE(fileBytes(pointed), secretBytes);
    // lstat() looks at the name itself, where stat() would report the target of a link that was
    // still there.
    QCOMPARE(::lstat(path.constData(), &after), 0);
    QVERIFY(S_ISREG(after.st_mode));
    QCOMPARE(after.st_mode & 07777, 0666 & ~umaskNow());
    QCOMPARE(tempFiles(folder()), QList<QByteArray>());
}

// A FIFO or a device in the pair's place is no album file: the save says so and opens
// nothing.
void TestAlbumWriter::pipesAndDevicesAreRefused()
{
    setUpPair(true);
    const QByteArray fifo = folder() + "/trip.bmp";
    QCOMPARE(::unlink(fifo.constData()), 0);
    // Opening a FIFO waits for the other end. Nobody holds one here, so a save that simply opened
    // it would hang instead of failing.
    QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
    FileOps ops;
    const WriteStatus status =
        writeAlbumPair(targetIn(folder()), newPair().record, newPair().sheet, ops);
    QCOMPARE(status.error,
             QStringLiteral("「%1/trip.bmp」は通常のファイルではない（パイプやデバイス"
                            "などの）ため、置き換えられません。")
                 .arg(m_dir->path()));
    struct stat info;
    QCOMPARE(::lstat(fifo.constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
    // Only the record is read: whichPair() would open the FIFO too and wait for a writer that
    // never comes.
    QCOMPARE(fileBytes(folder() + "/trip.tp"), oldPair().record);
}

void TestAlbumWriter::modesOfReplacedFiles_data()
{
    QTest::addColumn<int>("oldMode");
    QTest::addColumn<int>("newMode");
    QTest::addColumn<bool>("refuseLinks");
    for (const bool refuseLinks : {false, true}) {
        const char *links = refuseLinks ? ", no hard links" : "";
        QTest::addRow("private%s", links) << 0600 << 0600 << refuseLinks;
        // A umask of 022 would turn 0664 into 0644, so this row shows that the old mode is set on
        // the new file and not merely asked for when it is created.
        QTest::addRow("shared with the group%s", links) << 0664 << 0664 << refuseLinks;
        QTest::addRow("setuid, setgid and sticky%s", links) << 07755 << 0755 << refuseLinks;
    }
}

// A replaced regular file keeps its permission bits, never setuid, setgid or sticky; the
// old file kept while the commit runs (a copy where links are refused) is no wider.
void TestAlbumWriter::modesOfReplacedFiles()
{
    QFETCH(int, oldMode);
    QFETCH(int, newMode);
    QFETCH(bool, refuseLinks);
    setUpPair(true);
    for (const char *name : {"/trip.bmp", "/trip.tp"})
        QCOMPARE(::chmod((folder() + name).constData(), mode_t(oldMode)), 0);
    // Looks at each file as the writer closes it, which reaches temporaries that are gone by the
    // time the save returns. Call number 0 with error 0 strikes nothing, so the save runs to its
    // end.
    struct Modes : FaultyOps
    {
        using FaultyOps::FaultyOps;
        int close(int fd) override
        {
            struct stat info;
            // Asked before the real close, after which the descriptor is no longer valid. The bits
            // of all files are joined, so one file that is too open shows even among narrow ones.
            if (::fstat(fd, &info) == 0)
                widest |= info.st_mode & 07777;
            return FaultyOps::close(fd);
        }
        mode_t widest = 0;
    } ops(0, 0, refuseLinks);
    QVERIFY(writeAlbumPair(targetIn(folder()), newPair().record, newPair().sheet, ops).ok());
    for (const char *name : {"/trip.bmp", "/trip.tp"}) {
        struct stat info;
        QCOMPARE(::stat((folder() + name).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), newMode);
    }
    // The owner's read and write bits are allowed in addition, for files that belong to the save
    // itself. With 0664 the sum stays 0664, so a single bit for others to write, in any file
    // closed, fails the test.
    QCOMPARE(int(ops.widest), newMode | 0600);
}

// A page work file that is a link is no plain file: the page step neither copies it nor
// removes it.
void TestAlbumWriter::pageWorkFileThatIsALinkIsLeftAlone()
{
    QTemporaryDir current;
    QTemporaryDir elsewhere;
    const QByteArray secret = QFile::encodeName(elsewhere.filePath(QStringLiteral("secret")));
    QVERIFY(putFile(secret, "private"));
    QCOMPARE(::chmod(secret.constData(), 0600), 0);
    const QByteArray work = QFile::encodeName(current.filePath(QStringLiteral("vuko0.vuk")));
    QCOMPARE(::symlink(secret.constData(), work.constData()), 0);
    // An ordinary page file beside the link shows that the page step did run and passed over the
    // link alone.
    QVERIFY(putFile(QFile::encodeName(current.filePath(QStringLiteral("vuko1.vuk"))), "page 1"));
    const QString previous = QDir::currentPath();
    // The page files are looked for in the current folder, which belongs to the whole process.
    QVERIFY(QDir::setCurrent(current.path()));
    Sengen sengen;
    sengen.Album = test::oneImageAlbum();
    sengen.ImgIdx = 1;
    sengen.SheetSaved = 1;
    ThumbnailSheet sheet;
    FileOps ops;
    const WriteStatus status = saveAlbum(sengen, sheet, targetIn(folder()), ops);
    // Put back before the checks: a failing check returns at once, and later tests would then run
    // in a folder that `current` has removed.
    QDir::setCurrent(previous);
    QVERIFY2(status.ok(), qPrintable(status.error));
    // vuko1.vuk arrived as img01.img, and there is no image file for vuko0.vuk, the link.
    QCOMPARE(folderNames(folder()), (QList<QByteArray>{"img01.img", "trip.bmp", "trip.tp"}));
    QCOMPARE(fileBytes(folder() + "/img01.img"), QByteArray("page 1"));
    QVERIFY(QFileInfo(QFile::decodeName(work)).isSymLink());
    QCOMPARE(fileBytes(secret), QByteArray("private"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The include below brings in the
// moc output, which a Q_OBJECT class declared in a source file needs.
QTEST_GUILESS_MAIN(TestAlbumWriter)
#include "tst_albumwriter.moc"
