#include "files/dialogplacement.h"
#include "files/volumes.h"

// Qt
#include <QDir>
#include <QSet>
#include <QTest>

using namespace vuk;

Q_DECLARE_METATYPE(vuk::Mount)

namespace {

Mount mount(const char *type, const QString &path, const QString &label = {}, bool ready = true)
{
    return {path, type, label, ready};
}

} // namespace

class TestDialogParts : public QObject
{
    Q_OBJECT

private slots:
    void position_data();
    void position();
    void volumesOfAMountTable_data();
    void volumesOfAMountTable();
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

void TestDialogParts::volumesOfAMountTable_data()
{
    QTest::addColumn<Mount>("root");
    QTest::addColumn<QList<Mount>>("kept"); // the home folder's and the current folder's
    QTest::addColumn<QList<Mount>>("mounted");
    QTest::addColumn<QStringList>("shown");

    // A desktop with a chroot for building packages: the kernel's file systems in their
    // places and again inside the chroot, the system's own tmpfs, a snap, an empty CD
    // drive, a disk mounted twice.
    const Mount root = mount("ext4", "/");
    const Mount home = mount("ext4", "/home");
    const QList<Mount> desktop = {
        mount("proc", "/proc"),
        mount("sysfs", "/sys"),
        mount("cgroup2", "/sys/fs/cgroup"),
        mount("devtmpfs", "/dev"),
        mount("devpts", "/dev/pts"),
        mount("tmpfs", "/dev/shm"),
        mount("tmpfs", "/run"),
        mount("tmpfs", "/run/user/1000"),
        mount("autofs", "/proc/sys/fs/binfmt_misc"),
        mount("squashfs", "/snap/core22/1380"),
        root,
        mount("vfat", "/boot/efi", "EFI"),
        home,
        mount("ext4", "/media/disk10"),
        mount("ext4", "/media/disk2"),
        mount("vfat", "/run/media/ann/USB STICK", "USB STICK"),
        mount("nfs4", "/mnt/nas"),
        mount("fuse.sshfs", "/home/ann/remote"),
        mount("iso9660", "/mnt/cdrom", "", false),
        mount("proc", "/srv/chroot/bookworm/proc"),
        mount("sysfs", "/srv/chroot/bookworm/sys"),
        mount("devpts", "/srv/chroot/bookworm/dev/pts"),
        mount("ext4", "/srv/chroot/bookworm/home"),
        home,
    };
    const QStringList desktopShown = {"/",
                                      "/boot/efi [EFI]",
                                      "/home",
                                      "/home/ann/remote",
                                      "/media/disk2",
                                      "/media/disk10",
                                      "/mnt/nas",
                                      "/run/media/ann/USB STICK [USB STICK]",
                                      "/srv/chroot/bookworm/home"};
    QTest::newRow("desktop") << root << QList<Mount>{home, home} << desktop << desktopShown;
    QStringList withRuntime = desktopShown;
    withRuntime.insert(8, QStringLiteral("/run/user/1000"));
    QTest::newRow("current folder in a system area")
        << root << QList<Mount>{home, mount("tmpfs", "/run/user/1000")} << desktop << withRuntime;
    QTest::newRow("container without a root in the table")
        << Mount() << QList<Mount>{Mount(), Mount()}
        << QList<Mount>{mount("overlay", "/data"), mount("proc", "/proc")}
        << QStringList{"/", "/data"};
}

// What the drive list offers from a mount table: the root first, then the user's volumes
// in natural order of their mount points, each once; nothing of the kernel's, wherever it
// is mounted, nor of the system's, except the folders the dialog must be able to show.
void TestDialogParts::volumesOfAMountTable()
{
    QFETCH(Mount, root);
    QFETCH(QList<Mount>, kept);
    QFETCH(QList<Mount>, mounted);
    QFETCH(QStringList, shown);
    QStringList texts;
    for (const Volume &volume : browsableVolumes(root, kept, mounted))
        texts.append(volume.displayText());
    QCOMPARE(texts, shown);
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
