/*
 * Checks who shuts out whom on an album's record file: LockHolder plays the rival, and the lock
 * under test is taken on a descriptor of the test's own. A table pairs the rival's lock (none,
 * read or write) with the answers that heldForWriting() and lockForReading() must give, and with
 * the error state that goes with them. A second test takes one RecordLock through a refusal and
 * then, once the rival has let go, a success.
 */
#include "files/recordlock.h"
#include "tests/support/lockholder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>

using vuk::RecordLock;
using vuk::test::LockHolder;

namespace {

// An empty record file in `dir`, for a lock to open.
QString recordIn(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("trip.tp"));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) ? path : QString();
}

} // namespace

class TestRecordLock : public QObject
{
    Q_OBJECT

private slots:
    void holdersExcludeEachOther_data();
    void holdersExcludeEachOther();
    void releasedLockCanBeTakenAgain();
};

void TestRecordLock::holdersExcludeEachOther_data()
{
    QTest::addColumn<int>("other"); // the other holder's lock: 0 none, 1 read, 2 write
    QTest::addColumn<bool>("readerGetsIt");
    QTest::addColumn<bool>("heldForWriting");
    QTest::newRow("no other holder") << 0 << true << false;
    QTest::newRow("another reader") << 1 << true << false;
    QTest::newRow("another writer") << 2 << false << true;
}

// A reader is refused only by a writer, and a writer of the pair sees only another's write
// lock, never a reader's.
void TestRecordLock::holdersExcludeEachOther()
{
    QFETCH(int, other);
    QFETCH(bool, readerGetsIt);
    QFETCH(bool, heldForWriting);
    QTemporaryDir dir;
    const QString path = recordIn(dir);
    QVERIFY(!path.isEmpty());
    LockHolder holder;
    if (other != 0)
        QVERIFY(holder.take(QFile::encodeName(path), other == 2));

    // Open for reading only: neither the question about a writer nor the read lock may depend on
    // write access to the record.
    const vuk::UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    QVERIFY(fd);
    QCOMPARE(vuk::heldForWriting(fd.get()), heldForWriting);
    RecordLock lock;
    QCOMPARE(lock.lockForReading(fd.get(), path), readerGetsIt);
    if (!readerGetsIt) {
        // A refusal by a rival has a number of its own and no system error, so a caller can tell a
        // record in use from a call that failed.
        QCOMPARE(lock.errorNumber(), RecordLock::InUseError);
        QVERIFY(lock.error().contains(path));
        QCOMPARE(lock.systemError(), 0);
    } else {
        QCOMPARE(lock.errorNumber(), 0);
        QCOMPARE(lock.error(), QString());
    }
}

void TestRecordLock::releasedLockCanBeTakenAgain()
{
    QTemporaryDir dir;
    const QString path = recordIn(dir);
    QVERIFY(!path.isEmpty());
    LockHolder holder;
    QVERIFY(holder.take(QFile::encodeName(path), true));
    const vuk::UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    QVERIFY(fd);
    RecordLock lock;
    QVERIFY(!lock.lockForReading(fd.get(), path));
    holder.release();
    QVERIFY(lock.lockForReading(fd.get(), path));
    // The refused attempt above used this same object, so its error must not outlast the success.
    QCOMPARE(lock.errorNumber(), 0);
}

QTEST_GUILESS_MAIN(TestRecordLock)
#include "tst_recordlock.moc"
