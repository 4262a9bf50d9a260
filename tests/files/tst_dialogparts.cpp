/*
 * Checks two helpers behind the file dialogs: where a dialog is placed on its screen, and which
 * mounted volumes are offered for browsing. Placement and the sorting of file system types are
 * tested from tables with fixed answers. The volume list comes from the machine the test runs on,
 * so it is checked for rules that hold on any machine, not for exact contents.
 */
#include "files/dialogplacement.h"
#include "files/volumes.h"

// Qt
#include <QDir>
#include <QSet>
#include <QTest>

using namespace vuk;

class TestDialogParts : public QObject
{
    Q_OBJECT

private slots:
    void position_data();
    void position();
    void pseudoFileSystems_data();
    void pseudoFileSystems();
    void volumeList();
};

void TestDialogParts::position_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<int>("width");
    QTest::addColumn<float>("twipsX");
    QTest::addColumn<int>("twipsY");
    QTest::addColumn<QPoint>("position");
    // Centred across and a third of the way down: (1280 - 302) / 2 = 489 and 1024 / 3 = 341,
    // fraction dropped.
    QTest::newRow("1280x1024") << QRect(0, 0, 1280, 1024) << 302 << 15.0f << 15 << QPoint(489, 341);
    QTest::newRow("framed") << QRect(0, 0, 1366, 768) << 312 << 15.0f << 15 << QPoint(527, 256);
    // (1281 - 302) / 2 is 489.5, which must come out as 490.
    QTest::newRow("half pixel") << QRect(0, 0, 1281, 1000) << 302 << 15.0f << 15
                                << QPoint(490, 333);
    QTest::newRow("120 dpi") << QRect(0, 0, 1920, 1080) << 302 << 12.0f << 12 << QPoint(809, 360);
    // With no twips per pixel known, both values are 0; the position must be the same as with 15.
    QTest::newRow("no start-up") << QRect(0, 0, 1280, 1024) << 302 << 0.0f << 0 << QPoint(489, 341);
    // The screen's own origin is added: 1920 + 489 = 2409.
    QTest::newRow("second screen")
        << QRect(1920, 0, 1280, 1024) << 302 << 15.0f << 15 << QPoint(2409, 341);
}

void TestDialogParts::position()
{
    QFETCH(QRect, screen);
    QFETCH(int, width);
    QFETCH(float, twipsX);
    QFETCH(int, twipsY);
    QFETCH(QPoint, position);
    QCOMPARE(dialogPosition(screen, width, twipsX, int16_t(twipsY)), position);
}

void TestDialogParts::pseudoFileSystems_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("pseudo");
    for (const char *type : {"proc", "sysfs", "cgroup", "cgroup2", "devpts", "mqueue", "debugfs",
                             "tracefs", "securityfs", "pstore", "bpf", "autofs", "configfs",
                             "fusectl", "hugetlbfs", "binfmt_misc"})
        QTest::newRow(type) << QByteArray(type) << true;
    // tmpfs and overlay have no disk of their own but can hold a user's files, so they count as
    // real.
    for (const char *type : {"ext4", "xfs", "btrfs", "vfat", "exfat", "ntfs3", "fuseblk", "nfs4",
                             "cifs", "fuse.sshfs", "iso9660", "overlay", "tmpfs"})
        QTest::newRow(type) << QByteArray(type) << false;
}

void TestDialogParts::pseudoFileSystems()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, pseudo);
    QCOMPARE(isPseudoFileSystem(type), pseudo);
}

// The machine's own mounts: the root first, the home folder's and the current folder's
// volumes among them, each mount point once, nothing of the kernel's.
void TestDialogParts::volumeList()
{
    const QString current = QDir::tempPath();
    const QList<Volume> volumes = browsableVolumes(current);
    QVERIFY(!volumes.isEmpty());
    QCOMPARE(volumes.first().rootPath, QStringLiteral("/"));
    QSet<QString> roots;
    for (const Volume &v : volumes) {
        // A second entry with the same mount point fails here, and the message names it.
        QVERIFY2(!roots.contains(v.rootPath), qPrintable(v.rootPath));
        roots.insert(v.rootPath);
        for (const char *area : {"/proc", "/sys", "/dev"})
            QVERIFY(!v.rootPath.startsWith(QLatin1String(area)));
        QVERIFY(v.displayText().startsWith(v.rootPath));
    }
    // Set membership is enough: apart from the root, the order of the volumes is left open.
    QVERIFY(roots.contains(volumeRootOf(QDir::homePath())));
    QVERIFY(roots.contains(volumeRootOf(current)));
}

QTEST_GUILESS_MAIN(TestDialogParts)
#include "tst_dialogparts.moc"
