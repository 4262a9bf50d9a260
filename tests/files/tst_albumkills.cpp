// Local
#include "tests/files/faultyops.h"
#include "tests/files/pairfixtures.h"

// Qt
#include <QDateTime>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

// System
#include <csignal>
#include <sys/wait.h>

using namespace vuk;
using namespace vuk::test;

// A save killed at any moment, by its own end at each step in turn or by SIGKILL at random,
// and two saves at once: the next reader finds one whole album and no temporary file.
class TestAlbumKills : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void killAtAnyStepLeavesOneWholePair_data();
    void killAtAnyStepLeavesOneWholePair();
    void failedCommitKilledInItsRollBack_data();
    void failedCommitKilledInItsRollBack();
    void randomKillsLeaveOneWholePair();
    void concurrentWritersLeaveOneWholePair();

private:
    QByteArray folder() const { return QFile::encodeName(m_dir->path()); }
    void setUpPair(bool oldAlbum) { QVERIFY(resetPair(folder(), oldAlbum)); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// The pairs are made before any child is forked: Qt's image conversion runs on a thread
// pool, which a forked child does not have.
void TestAlbumKills::initTestCase()
{
    QVERIFY(!oldPair().sheet.isEmpty());
    QVERIFY(!newPair().sheet.isEmpty());
}

void TestAlbumKills::init()
{
    m_dir = fastSandbox();
    QVERIFY(m_dir->isValid());
}

void TestAlbumKills::cleanup()
{
    m_dir.reset();
}

void TestAlbumKills::killAtAnyStepLeavesOneWholePair_data()
{
    QTest::addColumn<bool>("oldAlbum");
    QTest::addColumn<bool>("refuseLinks");
    QTest::addColumn<bool>("renumbered"); // every file gets a new inode before the read
    for (const bool renumbered : {false, true}) {
        const char *after = renumbered ? ", renumbered" : "";
        QTest::addRow("over an album%s", after) << true << false << renumbered;
        QTest::addRow("over an album, no hard links%s", after) << true << true << renumbered;
        QTest::addRow("first save%s", after) << false << false << renumbered;
    }
}

// The writer ends at each of its steps in turn, the moment between the two renames among
// them: the next reader finds the old pair or the new one, whole, and no temporary file.
void TestAlbumKills::killAtAnyStepLeavesOneWholePair()
{
    QFETCH(bool, oldAlbum);
    QFETCH(bool, refuseLinks);
    QFETCH(bool, renumbered);
    QSet<QString> seen;
    int at = 1;
    for (;; ++at) {
        setUpPair(oldAlbum);
        const int status = inChild([&] {
            FaultyOps ops(at, 0, refuseLinks);
            return writeAlbumPair(targetIn(folder()), newPair().record, newPair().sheet, ops).ok()
                       ? 0
                       : 1;
        });
        if (renumbered)
            QVERIFY(renumberFiles(folder()));
        FileOps system;
        const AlbumRead read = readAlbumPair(sourceIn(folder()), system);
        const QString after = whichPair(folder(), "trip");
        seen.insert(after);
        QVERIFY2(after == QStringLiteral("new") || after == (oldAlbum ? "old" : "none"),
                 qPrintable(QStringLiteral("end at call %1: %2").arg(at).arg(after)));
        QCOMPARE(read.ok(), after != QStringLiteral("none"));
        QCOMPARE(tempFiles(folder()), QList<QByteArray>());
        if (status == 0)
            break;
        QCOMPARE(status, FaultyOps::KilledStatus);
    }
    // Both outcomes happen: some ends come before the commit and some after it.
    QCOMPARE(seen.size(), 2);
    QVERIFY2(at > 15, qPrintable(QString::number(at)));
}

void TestAlbumKills::failedCommitKilledInItsRollBack_data()
{
    QTest::addColumn<bool>("refuseLinks");
    QTest::addColumn<bool>("renumbered");
    QTest::newRow("links") << false << false;
    QTest::newRow("links, renumbered") << false << true;
    QTest::newRow("no hard links, renumbered") << true << true;
}

// The commit's second rename fails, and the writer ends at each step of its roll-back in
// turn; where the drive is mounted again meanwhile, every file has a new inode. The next
// reader finds the old pair whole (the new one, where the roll-back had not begun), and
// reads the pair that the folder then holds.
void TestAlbumKills::failedCommitKilledInItsRollBack()
{
    QFETCH(bool, refuseLinks);
    QFETCH(bool, renumbered);
    setUpPair(true);
    RecordRenameFinder finder(0, 0, refuseLinks);
    QVERIFY(writeAlbumPair(targetIn(folder()), newPair().record, newPair().sheet, finder).ok());
    const int rename = finder.recordRename;
    QVERIFY(rename > 0);
    int killed = 0;
    for (int at = rename + 1;; ++at) {
        setUpPair(true);
        const int status = inChild([&] {
            FaultyOps ops(rename, EIO, refuseLinks, at);
            writeAlbumPair(targetIn(folder()), newPair().record, newPair().sheet, ops);
            return 0;
        });
        if (status != FaultyOps::KilledStatus)
            break;
        ++killed;
        if (renumbered)
            QVERIFY(renumberFiles(folder()));
        FileOps system;
        const AlbumRead read = readAlbumPair(sourceIn(folder()), system);
        QVERIFY2(read.ok(), qPrintable(read.error));
        // Ended before its intent became an undo file, the commit is completed instead.
        const QString expected = at == rename + 1 ? QStringLiteral("new") : QStringLiteral("old");
        QCOMPARE(whichRead(read), expected);
        QVERIFY2(whichPair(folder(), "trip") == expected,
                 qPrintable(QStringLiteral("ended at call %1").arg(at)));
        QCOMPARE(tempFiles(folder()), QList<QByteArray>());
    }
    QVERIFY2(killed >= 4, qPrintable(QString::number(killed)));
}

// A child saves the album again and again, alternating two albums, and is killed at random.
void TestAlbumKills::randomKillsLeaveOneWholePair()
{
    const QByteArray dir = folder();
    QVERIFY(writePair(dir, oldPair()));
    // Measured once: how long the child needs for a few saves.
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < 4; ++i)
        QVERIFY(writePair(dir, i % 2 ? oldPair() : newPair()));
    const long spanUs = std::max<qint64>(1, QDateTime::currentMSecsSinceEpoch() - started) * 1000;

    QRandomGenerator random(20240611);
    int midCommit = 0;
    QSet<QString> seen;
    for (int round = 0; round < 200; ++round) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            FileOps ops;
            for (int i = 0;; ++i) {
                const PairBytes &pair = i % 2 ? oldPair() : newPair();
                writeAlbumPair(targetIn(dir), pair.record, pair.sheet, ops);
            }
        }
        sleepMicroseconds(long(random.bounded(int(spanUs))));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        for (const QByteArray &name : tempFiles(dir))
            if (name.endsWith(".intent") || name.endsWith(".undo"))
                ++midCommit;

        FileOps system;
        const AlbumRead read = readAlbumPair(sourceIn(dir), system);
        QVERIFY2(read.ok(), qPrintable(read.error));
        const QString found = whichPair(dir, "trip");
        seen.insert(found);
        QVERIFY2(found == QStringLiteral("old") || found == QStringLiteral("new"),
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(found)));
        QCOMPARE(tempFiles(dir), QList<QByteArray>());
    }
    qInfo("200 kills, %d of them during a commit; saves of %ld us", midCommit, spanUs / 4);
    QCOMPARE(seen.size(), 2);
}

// Two processes save the one album at once, again and again: each pair left is whole.
void TestAlbumKills::concurrentWritersLeaveOneWholePair()
{
    setUpPair(true);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        if (children[c] == 0) {
            FileOps ops;
            const PairBytes &pair = c == 0 ? oldPair() : newPair();
            for (int i = 0; i < 15; ++i)
                writeAlbumPair(targetIn(folder()), pair.record, pair.sheet, ops);
            ::_exit(0);
        }
    }
    for (const pid_t child : children)
        ::waitpid(child, nullptr, 0);
    const QString found = whichPair(folder(), "trip");
    QVERIFY2(found == QStringLiteral("old") || found == QStringLiteral("new"), qPrintable(found));
    QCOMPARE(tempFiles(folder()), QList<QByteArray>());
}

QTEST_GUILESS_MAIN(TestAlbumKills)
#include "tst_albumkills.moc"
