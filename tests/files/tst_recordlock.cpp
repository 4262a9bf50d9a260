/*
 * Takes locks on record files in a temporary directory and checks who may hold one at the same
 * time. Two RecordLock objects in one process stand for two holders of one path; the data rows
 * cover the four pairings of reading and writing. Paths come from recordIn() and reach the lock
 * through the local acquire().
 */
#include "files/recordlock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using vuk::RecordLock;

namespace {

// An empty record file in `dir`, for a lock to open.
QString recordIn(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("trip.tp"));
    QFile file(path);
    // An empty string means the file could not be created, so callers check it before locking. The
    // QFile closes itself on return.
    return file.open(QIODevice::WriteOnly) ? path : QString();
}

bool acquire(RecordLock &lock, const QString &path, bool forWriting)
{
    // The path goes in twice, as encoded bytes and as the text that error() is expected to
    // contain.
    return lock.acquire(QFile::encodeName(path), path, forWriting);
}

} // namespace

class TestRecordLock : public QObject
{
    Q_OBJECT

private slots:
    void holdersExcludeEachOther_data();
    void holdersExcludeEachOther();
    void releasedLockCanBeTakenAgain();
    void missingFileIsNotCreated();
};

void TestRecordLock::holdersExcludeEachOther_data()
{
    QTest::addColumn<bool>("firstWrites");
    QTest::addColumn<bool>("secondWrites");
    QTest::addColumn<bool>("secondGetsIt");
    QTest::newRow("write then write") << true << true << false;
    QTest::newRow("write then read") << true << false << false;
    QTest::newRow("read then write") << false << true << false;
    QTest::newRow("read then read") << false << false << true;
}

void TestRecordLock::holdersExcludeEachOther()
{
    QFETCH(bool, firstWrites);
    QFETCH(bool, secondWrites);
    QFETCH(bool, secondGetsIt);
    QTemporaryDir dir;
    const QString path = recordIn(dir);
    QVERIFY(!path.isEmpty());
    RecordLock first;
    QVERIFY(acquire(first, path, firstWrites));
    RecordLock second;
    // `first` is still in scope and holding its lock here.
    QCOMPARE(acquire(second, path, secondWrites), secondGetsIt);
    if (!secondGetsIt) {
        QCOMPARE(second.errorNumber(), RecordLock::InUseError);
        QVERIFY(second.error().contains(path));
        QCOMPARE(second.fd(), -1);
    }
}

void TestRecordLock::releasedLockCanBeTakenAgain()
{
    QTemporaryDir dir;
    const QString path = recordIn(dir);
    QVERIFY(!path.isEmpty());
    RecordLock first;
    QVERIFY(acquire(first, path, true));
    // `first` stays alive to the end, so release() and not the destructor must free the file.
    first.release();
    RecordLock second;
    QVERIFY(acquire(second, path, true));
}

void TestRecordLock::missingFileIsNotCreated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.tp"));
    RecordLock lock;
    QVERIFY(!acquire(lock, path, false));
    QCOMPARE(lock.errorNumber(), 0);
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestRecordLock)
#include "tst_recordlock.moc"
