/*
 * Checks how a decode memory budget is derived from the machine's memory and handed to a pipeline.
 * The arithmetic and the parsers of system text run on fixed input, so their results don't depend
 * on the host. The last test reads the live machine instead, and can therefore only bracket the
 * budget between two readings.
 */
#include "import/decodepipeline.h"
#include "import/memorybudget.h"

// Qt
#include <QTest>

// std
#include <algorithm>

using namespace vuk;

namespace {

constexpr qint64 MB = qint64(1) << 20;

} // namespace

class TestMemoryBudget : public QObject
{
    Q_OBJECT

private slots:
    void budgetFollowsTheMachine_data();
    void budgetFollowsTheMachine();
    void readsTheSystemsTexts();
    void pipelineTakesTheMachinesBudget();
};

void TestMemoryBudget::budgetFollowsTheMachine_data()
{
    QTest::addColumn<qint64>("available");
    QTest::addColumn<qint64>("budget");
    QTest::newRow("unknown") << qint64(-1) << 150 * MB;
    QTest::newRow("a small machine: never below 150 MB") << 400 * MB << 150 * MB;
    // 1600 / 4 = 400 lies between the bounds and stays as it is; 400 / 4 = 100 above is raised to
    // 150, and 23000 / 4 = 5750 below is cut to 600.
    QTest::newRow("a quarter") << 1600 * MB << 400 * MB;
    QTest::newRow("never above 600 MB") << 23000 * MB << 600 * MB;
}

void TestMemoryBudget::budgetFollowsTheMachine()
{
    QFETCH(qint64, available);
    QFETCH(qint64, budget);
    QCOMPARE(memoryBudgetFor(available), budget);
}

void TestMemoryBudget::readsTheSystemsTexts()
{
    QCOMPARE(parseMemAvailable("MemTotal:       32768000 kB\n"
                               "MemFree:         1000000 kB\n"
                               "MemAvailable:   23359332 kB\n"
                               "Buffers:          300000 kB\n"),
             qint64(23359332) * 1024);
    QCOMPARE(parseMemAvailable("MemTotal: 1000 kB\n"), qint64(-1)); // kernels before 3.14
    QCOMPARE(parseMemAvailable("MemAvailable: lots\n"), qint64(-1));

    // Only the "0::" line counts, even when a version 1 line comes first.
    QCOMPARE(parseCgroupPath("12:memory:/old\n0::/user.slice/user-1000.slice/session-2.scope\n"),
             QByteArray("/user.slice/user-1000.slice/session-2.scope"));
    QCOMPARE(parseCgroupPath("4:memory:/only/version/one\n"), QByteArray());
    // The root group is "/", which must stay distinct from the empty result for no version 2
    // entry.
    QCOMPARE(parseCgroupPath("0::/\n"), QByteArray("/"));

    QCOMPARE(
        parseCgroupMount("22 1 0:20 / /proc rw - proc proc rw\n"
                         "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n"),
        QByteArray("/sys/fs/cgroup/unified"));
    // The optional "shared:9" shifts the later fields, so the file system type has to be found
    // from the "-" separator.
    QCOMPARE(parseCgroupMount(
                 "30 25 0:26 / /sys/fs/cgroup ro shared:9 - cgroup2 cgroup2 rw,nsdelegate\n"),
             QByteArray("/sys/fs/cgroup"));
    QCOMPARE(parseCgroupMount("33 25 0:28 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n"),
             QByteArray());

    QCOMPARE(parseMemoryMax("2147483648\n"), qint64(2147483648));
    QCOMPARE(parseMemoryMax("max\n"), qint64(-1));
    QCOMPARE(parseMemoryMax(""), qint64(-1));
}

// Read from this machine as the pipeline starts, within the bounds, unless the caller
// sets its own.
void TestMemoryBudget::pipelineTakesTheMachinesBudget()
{
    // The memory available moves between two readings; the budget follows it.
    const qint64 before = memoryBudgetFor(availableMemory());
    const DecodePipeline machine({}, QSize(80, 80), 1);
    const qint64 after = memoryBudgetFor(availableMemory());
    // With a quarter budgeted, 16 MB of slack covers available memory straying 64 MB outside both
    // readings.
    QVERIFY(machine.memoryBudget() >= std::min(before, after) - 16 * MB);
    QVERIFY(machine.memoryBudget() <= std::max(before, after) + 16 * MB);
    QVERIFY(machine.memoryBudget() >= MinMemoryBudget);
    QVERIFY(machine.memoryBudget() <= MaxMemoryBudget);
    // 1000 bytes is far below the 150 MB floor: a caller's own budget is not clamped.
    const DecodePipeline own({}, QSize(80, 80), 1, 1000);
    QCOMPARE(own.memoryBudget(), qint64(1000));
}

QTEST_GUILESS_MAIN(TestMemoryBudget)
#include "tst_memorybudget.moc"
