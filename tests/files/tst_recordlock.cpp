#include "files/recordlock.h"

#include <QTemporaryDir>
#include <QTest>

using vuk::RecordLock;

class TestRecordLock : public QObject
{
    Q_OBJECT

private slots:
    void holdersExcludeEachOther_data();
    void holdersExcludeEachOther();
    void releasedLockCanBeTakenAgain();
    void missingFileIsNotCreatedUnlessAsked();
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
    const QString path = dir.filePath(QStringLiteral("trip.tp"));
    RecordLock first;
    QVERIFY(first.acquire(path, firstWrites, true));
    RecordLock second;
    QCOMPARE(second.acquire(path, secondWrites), secondGetsIt);
    if (!secondGetsIt) {
        QCOMPARE(second.errorNumber(), RecordLock::InUseError);
        QVERIFY(second.error().contains(path));
        QCOMPARE(second.fd(), -1);
    }
}

void TestRecordLock::releasedLockCanBeTakenAgain()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trip.tp"));
    RecordLock first;
    QVERIFY(first.acquire(path, true, true));
    first.release();
    RecordLock second;
    QVERIFY(second.acquire(path, true));
}

void TestRecordLock::missingFileIsNotCreatedUnlessAsked()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.tp"));
    RecordLock lock;
    QVERIFY(!lock.acquire(path, false));
    QCOMPARE(lock.errorNumber(), 0);
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestRecordLock)
#include "tst_recordlock.moc"
