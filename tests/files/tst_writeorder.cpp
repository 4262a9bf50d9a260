// Local
#include "files/albumtemp.h"
#include "files/fileops.h"
#include "tests/files/pairfixtures.h"

// Qt
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

// System
#include <cerrno>

using namespace vuk;
using namespace vuk::test;

namespace {

// The writer's file operations, each written down as it is done with the file it is on:
// "open tmp1", "write tmp1", "chmod tmp1", "fsync tmp1", "close tmp1", "link trip.bmp tmp3",
// "fsync folder", "rename tmp1 trip.bmp", "unlink intent"; temporary files are numbered in
// the order they first appear, the journal is "intent" or "undo", the lock file "lock".
// The operation named `failing` fails without being done: a link with EPERM, as on a file
// system without hard links, anything else with ENOSPC.
class RecordingOps : public FileOps
{
public:
    explicit RecordingOps(QString failing = {}) : m_failing(std::move(failing)) {}

    QStringList log;

    int openAt(int dir, const char *name, int flags, mode_t mode) override
    {
        const QString file = label(name);
        if (fail(QStringLiteral("open ") + file))
            return -1;
        const int fd = FileOps::openAt(dir, name, flags, mode);
        if (fd >= 0)
            m_open.insert(fd, file);
        return fd;
    }
    ssize_t write(int fd, const void *data, size_t size) override
    {
        // Writes of one file in a row are one entry.
        const QString entry = QStringLiteral("write ") + m_open.value(fd);
        if (log.isEmpty() || log.last() != entry)
            if (fail(entry))
                return -1;
        return FileOps::write(fd, data, size);
    }
    int fchmod(int fd, mode_t mode) override
    {
        return fail(QStringLiteral("chmod ") + m_open.value(fd)) ? -1 : FileOps::fchmod(fd, mode);
    }
    int fsync(int fd) override
    {
        return fail(QStringLiteral("fsync ") + m_open.value(fd, QStringLiteral("folder")))
                   ? -1
                   : FileOps::fsync(fd);
    }
    int close(int fd) override
    {
        const QString file = m_open.take(fd);
        if (!fail(QStringLiteral("close ") + file))
            return FileOps::close(fd);
        FileOps::close(fd);
        return -1;
    }
    int renameAt(int dir, const char *from, const char *to) override
    {
        return fail(QStringLiteral("rename %1 %2").arg(label(from), label(to)))
                   ? -1
                   : FileOps::renameAt(dir, from, to);
    }
    int linkAt(int dir, const char *from, const char *to) override
    {
        return fail(QStringLiteral("link %1 %2").arg(label(from), label(to)))
                   ? -1
                   : FileOps::linkAt(dir, from, to);
    }
    int unlinkAt(int dir, const char *name) override
    {
        return fail(QStringLiteral("unlink ") + label(name)) ? -1 : FileOps::unlinkAt(dir, name);
    }

private:
    bool fail(const QString &entry)
    {
        log.append(entry);
        if (entry != m_failing)
            return false;
        errno = entry.startsWith(QStringLiteral("link ")) ? EPERM : ENOSPC;
        return true;
    }
    QString label(const QByteArray &name)
    {
        if (name == albumLockName("trip"))
            return QStringLiteral("lock");
        const std::optional<AlbumTempKind> kind = albumTempKind(name, "trip");
        if (!kind)
            return QString::fromLatin1(name);
        if (*kind == AlbumTempKind::Intent)
            return QStringLiteral("intent");
        if (*kind == AlbumTempKind::Undo)
            return QStringLiteral("undo");
        if (!m_temporaries.contains(name))
            m_temporaries.insert(name, QStringLiteral("tmp%1").arg(m_temporaries.size() + 1));
        return m_temporaries.value(name);
    }

    QString m_failing;
    QMap<int, QString> m_open;
    QMap<QByteArray, QString> m_temporaries;
};

qsizetype indexOf(const QStringList &log, const QString &entry, qsizetype from = 0)
{
    return log.indexOf(entry, from);
}

qsizetype firstStartingWith(const QStringList &log, const QString &start, qsizetype from = 0)
{
    for (qsizetype i = from; i < log.size(); ++i)
        if (log[i].startsWith(start))
            return i;
    return -1;
}

qsizetype lastStartingWith(const QStringList &log, const QString &start)
{
    for (qsizetype i = log.size() - 1; i >= 0; --i)
        if (log[i].startsWith(start))
            return i;
    return -1;
}

} // namespace

// The order of the writer's operations that its crash safety rests on, whatever the
// operations between: each file written, synced and closed before anything names it, the
// intent file on the disk before the first rename, the folder synced before the renames
// and after them, the intent file removed last, and first when the commit fails before its
// renames.
class TestWriteOrder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void commitOrder_data();
    void commitOrder();
    void failureBeforeTheRenamesRemovesTheIntentFirst_data();
    void failureBeforeTheRenamesRemovesTheIntentFirst();

private:
    QByteArray folder() const { return QFile::encodeName(m_dir->path()); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWriteOrder::initTestCase()
{
    QVERIFY(!oldPair().sheet.isEmpty());
    QVERIFY(!newPair().sheet.isEmpty());
}

void TestWriteOrder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestWriteOrder::commitOrder_data()
{
    QTest::addColumn<bool>("oldAlbum");
    QTest::addColumn<QString>("failing"); // links refused, as on FAT
    QTest::newRow("first save") << false << QString();
    QTest::newRow("over an album") << true << QString();
    QTest::newRow("over an album, no hard links") << true << QStringLiteral("link trip.bmp tmp3");
}

void TestWriteOrder::commitOrder()
{
    QFETCH(bool, oldAlbum);
    QFETCH(QString, failing);
    QVERIFY(resetPair(folder(), oldAlbum));
    RecordingOps ops(failing);
    const WriteStatus status =
        writeAlbumPair(targetIn(folder()), newPair().record, newPair().sheet, ops);
    QVERIFY2(status.ok(), qPrintable(status.error));
    const QStringList &log = ops.log;
    const QString trace = log.join(QStringLiteral(", "));

    const qsizetype firstRename = indexOf(log, QStringLiteral("rename tmp1 trip.bmp"));
    const qsizetype lastRename = indexOf(log, QStringLiteral("rename tmp2 trip.tp"));
    QVERIFY2(firstRename > 0 && lastRename > firstRename, qPrintable(trace));
    // Every file made, temporaries, copies of old files and the intent alike: written (all
    // but an empty copy), synced and closed, in this order, before the folder is synced for
    // the renames.
    const qsizetype syncBefore =
        lastStartingWith(log.mid(0, firstRename), QStringLiteral("fsync folder"));
    QVERIFY2(syncBefore >= 0 && syncBefore == firstRename - 1, qPrintable(trace));
    for (qsizetype i = 0; i < firstRename; ++i) {
        if (!log[i].startsWith(QStringLiteral("open ")) || log[i] == QStringLiteral("open lock"))
            continue;
        const QString file = log[i].mid(5);
        const qsizetype write = indexOf(log, QStringLiteral("write ") + file, i);
        const qsizetype sync = indexOf(log, QStringLiteral("fsync ") + file, i);
        const qsizetype close = indexOf(log, QStringLiteral("close ") + file, i);
        QVERIFY2(write > i && sync > write && close > sync && close < syncBefore,
                 qPrintable(file + QStringLiteral(": ") + trace));
    }
    QVERIFY2(indexOf(log, QStringLiteral("close intent")) < syncBefore, qPrintable(trace));
    // The renames reach the disk before anything is removed.
    const qsizetype syncAfter = indexOf(log, QStringLiteral("fsync folder"), lastRename);
    const qsizetype firstUnlink = firstStartingWith(log, QStringLiteral("unlink "), lastRename);
    QVERIFY2(syncAfter == lastRename + 1 && firstUnlink > syncAfter, qPrintable(trace));
    // The intent goes last: a backup left by a kill is a stray, an intent without its files
    // would be a commit that cannot be finished.
    QStringList removals;
    for (const QString &entry : log)
        if (entry.startsWith(QStringLiteral("unlink ")) && entry != QStringLiteral("unlink lock"))
            removals.append(entry);
    QCOMPARE(removals.value(removals.size() - 1), QStringLiteral("unlink intent"));
    QCOMPARE(removals.size(), oldAlbum ? 3 : 1);
    QCOMPARE(whichPair(folder(), "trip"), QStringLiteral("new"));
}

void TestWriteOrder::failureBeforeTheRenamesRemovesTheIntentFirst_data()
{
    QTest::addColumn<QString>("failing");
    QTest::newRow("the intent's sync") << QStringLiteral("fsync intent");
    QTest::newRow("the folder's sync") << QStringLiteral("fsync folder");
}

// Without its intent file, what is left are plain temporaries of ours; with the intent and
// some of its files gone, a kill would leave a commit that names files no longer there.
void TestWriteOrder::failureBeforeTheRenamesRemovesTheIntentFirst()
{
    QFETCH(QString, failing);
    QVERIFY(resetPair(folder(), true));
    RecordingOps ops(failing);
    const WriteStatus status =
        writeAlbumPair(targetIn(folder()), newPair().record, newPair().sheet, ops);
    QVERIFY(!status.ok());
    const QStringList &log = ops.log;
    const qsizetype failed = indexOf(log, failing);
    QVERIFY(failed > 0);
    QCOMPARE(firstStartingWith(log, QStringLiteral("rename "), failed), qsizetype(-1));
    QCOMPARE(log.value(firstStartingWith(log, QStringLiteral("unlink "), failed)),
             QStringLiteral("unlink intent"));
    QVERIFY2(log.count(QStringLiteral("unlink intent")) == 1 &&
                 firstStartingWith(log, QStringLiteral("unlink tmp"), failed) > 0,
             qPrintable(log.join(QStringLiteral(", "))));
    QCOMPARE(whichPair(folder(), "trip"), QStringLiteral("old"));
    QCOMPARE(tempFiles(folder()), QList<QByteArray>());
}

QTEST_GUILESS_MAIN(TestWriteOrder)
#include "tst_writeorder.moc"
