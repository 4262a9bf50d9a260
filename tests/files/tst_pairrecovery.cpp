// Local
#include "core/systemerror.h"
#include "files/albumfolder.h"
#include "files/albumtemp.h"
#include "files/commitjournal.h"
#include "files/fileidentity.h"
#include "files/pairrecovery.h"
#include "tests/files/pairfixtures.h"

// Qt
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// System
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <memory>

using namespace vuk;
using namespace vuk::test;

namespace {

// The system's operations, each written down as it is done: "rename TARGET", "fsync",
// "unlink journal" or "unlink temporary" (the album's temporary files), "unlink NAME".
class RecordingOps : public FileOps
{
public:
    QStringList done;

    int fsync(int fd) override
    {
        done.append(QStringLiteral("fsync"));
        return FileOps::fsync(fd);
    }
    int renameAt(int dir, const char *from, const char *to) override
    {
        done.append(QStringLiteral("rename ") + QString::fromLatin1(to));
        return FileOps::renameAt(dir, from, to);
    }
    int unlinkAt(int dir, const char *name) override
    {
        const std::optional<AlbumTempKind> kind = albumTempKind(name, "trip");
        QString what = QString::fromLatin1(name);
        if (kind)
            what = *kind == AlbumTempKind::Data ? QStringLiteral("temporary")
                                                : QStringLiteral("journal");
        done.append(QStringLiteral("unlink ") + what);
        return FileOps::unlinkAt(dir, name);
    }
};

} // namespace

class TestPairRecovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void journalsRoundTrip();
    void leavesWhatIsNotTheAlbumsAlone_data();
    void leavesWhatIsNotTheAlbumsAlone();
    void journalNamingAFileTwiceIsLeftAlone();
    void commitOverAFolderIsKeptWhole();
    void twoJournalsAreBothKept();
    void saysWhatItDid();
    void readOnlyFolderIsReadAsRecoveryWouldLeaveIt_data();
    void readOnlyFolderIsReadAsRecoveryWouldLeaveIt();
    void journalGoesOnlyOnceTheFolderIsSynced_data();
    void journalGoesOnlyOnceTheFolderIsSynced();
    void folderNotListedWholeIsAnError();

private:
    QByteArray folder() const { return QFile::encodeName(m_dir->path()); }
    QByteArray path(const QByteArray &name) const { return folder() + '/' + name; }
    bool turnIntentIntoUndo();
    Recovery recover();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPairRecovery::initTestCase()
{
    QVERIFY(!oldPair().sheet.isEmpty());
    QVERIFY(!newPair().sheet.isEmpty());
}

void TestPairRecovery::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

Recovery TestPairRecovery::recover()
{
    AlbumFolder album;
    if (!album.open(folder(), m_dir->path()))
        return {};
    FileOps ops;
    return recoverAlbum(album, "trip", QStringLiteral("trip"), ops);
}

// As the writer turns its intent into an undo file when the second rename fails.
bool TestPairRecovery::turnIntentIntoUndo()
{
    for (const QByteArray &name : tempFiles(folder()))
        if (name.endsWith(".intent"))
            return ::rename(path(name).constData(),
                            path(albumTempPrefix("trip") + "feedf00d.undo").constData()) == 0;
    return false;
}

void TestPairRecovery::journalsRoundTrip()
{
    const QList<JournalEntry> entries{
        {"trip.bmp", ".vuk-00000000-00000001.tmp", 42, identityOf("new"), {}, {}, -1},
        {"al\xff\tbum\n.tp", ".vuk-00000000-00000002.tmp", 18446744073709551615ull,
         identityOf(QByteArray(3000, 'n')), ".vuk-00000000-00000003.tmp", identityOf("old"),
         4294967295}};
    const QByteArray bytes = encodeJournal(entries);
    QCOMPARE(decodeJournal(bytes), entries);
    // A file cut short, or changed, is no journal: its commit never began.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut)
        QVERIFY(!decodeJournal(bytes.left(cut)));
    QByteArray changed = bytes;
    changed[20] = changed[20] == 'a' ? 'b' : 'a';
    QVERIFY(!decodeJournal(changed));
}

void TestPairRecovery::leavesWhatIsNotTheAlbumsAlone_data()
{
    QTest::addColumn<QByteArray>("journal"); // its name's ending
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("inodeOfTarget");  // the journal names the target as its new file
    QTest::addColumn<bool>("journalRemoved"); // what the recovery does with the journal
    QTest::newRow("intent for another file")
        << QByteArray(".intent") << QByteArray("photo.jpg") << false << false;
    QTest::newRow("undo for another file")
        << QByteArray(".undo") << QByteArray("photo.jpg") << true << false;
    // An undo removes a target that had no old file only when it is the new file itself.
    QTest::newRow("undo of a record that is not the new one")
        << QByteArray(".undo") << QByteArray("trip.tp") << false << true;
}

// A journal found in a folder (one from an archive, say) can make the recovery touch only
// the album's own pair, and of it only the files the journal's commit made.
void TestPairRecovery::leavesWhatIsNotTheAlbumsAlone()
{
    QFETCH(QByteArray, journal);
    QFETCH(QByteArray, target);
    QFETCH(bool, inodeOfTarget);
    QFETCH(bool, journalRemoved);
    QVERIFY(putFile(path("photo.jpg"), "photo"));
    QVERIFY(putFile(path("trip.tp"), oldPair().record));
    QVERIFY(putFile(path(".vuk-notes.tmp"), "the user's"));
    const QByteArray prefix = albumTempPrefix("trip");
    QVERIFY(putFile(path(prefix + "00000001.tmp"), "new"));
    struct stat info;
    QCOMPARE(::stat(path(target).constData(), &info), 0);
    const QList<JournalEntry> entries{
        {target,
         prefix + "00000001.tmp",
         inodeOfTarget ? uint64_t(info.st_ino) : 1,
         identityOf(inodeOfTarget ? fileBytes(path(target)) : QByteArray("new")),
         {},
         {},
         -1}};
    QVERIFY(putFile(path(prefix + "00000002" + journal), encodeJournal(entries)));

    const Recovery done = recover();

    QCOMPARE(fileBytes(path("photo.jpg")), QByteArray("photo"));
    QCOMPARE(fileBytes(path("trip.tp")), oldPair().record);
    QCOMPARE(fileBytes(path(".vuk-notes.tmp")), QByteArray("the user's"));
    QCOMPARE(QFileInfo::exists(QFile::decodeName(path(prefix + "00000002" + journal))),
             !journalRemoved);
    QCOMPARE(done.commit, journalRemoved ? Recovery::Commit::RolledBack : Recovery::Commit::None);
}

// Our writer names each file once; a journal that renames one temporary over both files
// (found by fuzzing) is not the album's, and nothing of it is done.
void TestPairRecovery::journalNamingAFileTwiceIsLeftAlone()
{
    QVERIFY(putFile(path("trip.tp"), oldPair().record));
    QVERIFY(putFile(path("trip.bmp"), oldPair().sheet));
    const QByteArray prefix = albumTempPrefix("trip");
    QVERIFY(putFile(path(prefix + "00000001.tmp"), newPair().record));
    const FileIdentity identity = identityOf(newPair().record);
    const QByteArray intent = prefix + "00000002.intent";
    QVERIFY(
        putFile(path(intent),
                encodeJournal({{"trip.tp", prefix + "00000001.tmp", 1, identity, {}, {}, -1},
                               {"trip.bmp", prefix + "00000001.tmp", 1, identity, {}, {}, -1}})));
    const Recovery done = recover();
    QCOMPARE(done.error, QString());
    QCOMPARE(done.ignored, QList<QByteArray>{intent});
    QCOMPARE(whichPair(folder(), "trip"), QStringLiteral("old"));
    QCOMPARE(folderNames(folder()).size(), 4);
}

// A commit of ours whose target became a folder cannot be completed: nothing of it is
// done and the journal stays, said to the user (found by fuzzing).
void TestPairRecovery::commitOverAFolderIsKeptWhole()
{
    QCOMPARE(::mkdir(path("trip.bmp").constData(), 0755), 0);
    const QByteArray prefix = albumTempPrefix("trip");
    QVERIFY(putFile(path(prefix + "00000001.tmp"), newPair().sheet));
    const QByteArray intent = prefix + "00000002.intent";
    QVERIFY(putFile(
        path(intent),
        encodeJournal(
            {{"trip.bmp", prefix + "00000001.tmp", 1, identityOf(newPair().sheet), {}, {}, -1}})));
    const QList<QByteArray> before = folderNames(folder());
    const Recovery done = recover();
    QCOMPARE(done.error, QString());
    QCOMPARE(done.unsure, QList<QByteArray>{intent});
    QVERIFY(done.summary().contains(QString::fromLatin1(intent)));
    QCOMPARE(folderNames(folder()), before);
}

// One writer at a time leaves one journal: two (an intent and an undo of the same commit
// here) are both kept, nothing of either is done, and a save over the album is refused
// rather than be undone later by the other (found by fuzzing).
void TestPairRecovery::twoJournalsAreBothKept()
{
    QVERIFY(stopSaveBetweenTheRenames(folder()));
    QByteArray intent;
    for (const QByteArray &name : tempFiles(folder()))
        if (name.endsWith(".intent"))
            intent = name;
    QVERIFY(putFile(path(albumTempPrefix("trip") + "feedf00d.undo"), fileBytes(path(intent))));
    const QList<QByteArray> before = folderNames(folder());
    const Recovery done = recover();
    QCOMPARE(done.unsure.size(), 2);
    QCOMPARE(done.commit, Recovery::Commit::None);
    QCOMPARE(folderNames(folder()), before);
    FileOps ops;
    const WriteStatus status =
        writeAlbumPair(targetIn(folder()), oldPair().record, oldPair().sheet, ops);
    QVERIFY2(status.error.contains(QStringLiteral("保存できません")), qPrintable(status.error));
    QCOMPARE(fileBytes(path("trip.bmp")), newPair().sheet);
}

void TestPairRecovery::saysWhatItDid()
{
    QVERIFY(stopSaveBetweenTheRenames(folder()));
    // Names of their own: a forked writer draws the same random names as this process.
    QVERIFY(putFile(path(albumTempPrefix("trip") + "feedf00d.tmp"), "left by a kill"));
    QVERIFY(putFile(path(albumTempPrefix("trip") + "feedf00d.intent"), "cut sh"));
    Recovery done = recover();
    QCOMPARE(done.commit, Recovery::Commit::Completed);
    QCOMPARE(done.removed, 2);
    QCOMPARE(done.summary(), QStringLiteral("途中で止まっていた保存を最後まで済ませました。途中で"
                                            "止まった保存の一時ファイルを 2 個削除しました。"));
    QCOMPARE(whichPair(folder(), "trip"), QStringLiteral("new"));
    QCOMPARE(tempFiles(folder()), QList<QByteArray>());
    done = recover();
    QCOMPARE(done.summary(), QString());
}

void TestPairRecovery::readOnlyFolderIsReadAsRecoveryWouldLeaveIt_data()
{
    QTest::addColumn<bool>("rollingBack");
    QTest::addColumn<QString>("album");
    QTest::newRow("a commit to complete") << false << QStringLiteral("new");
    QTest::newRow("a commit to roll back") << true << QStringLiteral("old");
}

// Where the folder cannot be written, the reader changes nothing and reads the pair that the
// recovery would leave; whoever may write it later recovers it to that same pair.
void TestPairRecovery::readOnlyFolderIsReadAsRecoveryWouldLeaveIt()
{
    QFETCH(bool, rollingBack);
    QFETCH(QString, album);
    QVERIFY(stopSaveBetweenTheRenames(folder()));
    if (rollingBack)
        QVERIFY(turnIntentIntoUndo());
    // The reader's own save: another user's leftovers would be ignored.
    if (::geteuid() == 0)
        for (const QByteArray &name : folderNames(folder()))
            QCOMPARE(::lchown(path(name).constData(), 65534, 65534), 0);
    const QList<QByteArray> before = folderNames(folder());

    const int seen = withoutWriteAccess(folder(), [this] {
        FileOps ops;
        const AlbumRead read = readAlbumPair(sourceIn(folder()), ops);
        if (!read.recovery.readOnly)
            return 10;
        const QString which = whichRead(read);
        return which == QStringLiteral("old") ? 1 : which == QStringLiteral("new") ? 2 : 3;
    });
    if (::geteuid() == 0)
        qInfo("read as nobody, without write permission on the folder");
    QCOMPARE(seen, album == QStringLiteral("old") ? 1 : 2);
    QCOMPARE(folderNames(folder()), before);

    recover();
    QCOMPARE(whichPair(folder(), "trip"), album);
    QCOMPARE(tempFiles(folder()), QList<QByteArray>());
}

void TestPairRecovery::journalGoesOnlyOnceTheFolderIsSynced_data()
{
    QTest::addColumn<bool>("rollingBack");
    QTest::addColumn<QStringList>("done");
    // The new sheet stands, the old record too; both old files have a backup.
    QTest::newRow("a commit completed")
        << false << QStringList{"rename trip.tp", "unlink temporary", "unlink temporary",
                                "fsync",          "unlink journal",   "fsync"};
    QTest::newRow("a commit rolled back")
        << true << QStringList{"rename trip.bmp", "unlink temporary", "unlink temporary",
                               "fsync",           "unlink journal",   "fsync"};
}

// The renames reach the disk before the journal's removal does: the folder is synced
// between them, so a power cut cannot keep the removal and lose a rename.
void TestPairRecovery::journalGoesOnlyOnceTheFolderIsSynced()
{
    QFETCH(bool, rollingBack);
    QFETCH(QStringList, done);
    QVERIFY(stopSaveBetweenTheRenames(folder()));
    if (rollingBack)
        QVERIFY(turnIntentIntoUndo());
    AlbumFolder album;
    QVERIFY(album.open(folder(), m_dir->path()));
    RecordingOps ops;
    const Recovery recovery = recoverAlbum(album, "trip", QStringLiteral("trip"), ops);
    QCOMPARE(recovery.error, QString());
    QCOMPARE(ops.done, done);
    QCOMPARE(whichPair(folder(), "trip"),
             rollingBack ? QStringLiteral("old") : QStringLiteral("new"));
}

// A listing that fails may hide a commit in progress, and the pair would then be read
// mixed: the recovery fails, naming the folder, and changes nothing. Here the listing finds
// no descriptor left, in a child whose descriptors are all in use.
void TestPairRecovery::folderNotListedWholeIsAnError()
{
    QVERIFY(stopSaveBetweenTheRenames(folder()));
    const QList<QByteArray> before = folderNames(folder());
    const QString expected = QStringLiteral("アルバムのフォルダ「%1」を読み込めません。%2。")
                                 .arg(m_dir->path(), systemErrorReason(EMFILE));
    const int seen = inChild([&] {
        AlbumFolder album;
        if (!album.open(folder(), m_dir->path()))
            return 10;
        rlimit limit;
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = rlim_t(album.fd()) + 1;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return 11;
        while (::open("/dev/null", O_RDONLY | O_CLOEXEC) >= 0) {
        }
        FileOps ops;
        const Recovery recovery = recoverAlbum(album, "trip", QStringLiteral("trip"), ops);
        return recovery.error == expected ? 0 : 1;
    });
    QCOMPARE(seen, 0);
    QCOMPARE(folderNames(folder()), before);
}

QTEST_GUILESS_MAIN(TestPairRecovery)
#include "tst_pairrecovery.moc"
