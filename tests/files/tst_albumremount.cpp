// Local
#include "tests/files/faultyops.h"
#include "tests/files/pairfixtures.h"

// Qt
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// System
#include <unistd.h>

using namespace vuk;
using namespace vuk::test;

namespace {

bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return false;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Whether a file system is mounted at `path` (/proc/self/mounts escapes blanks, which the
// test's paths have none of).
bool isMountPoint(const QString &path)
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted = QFile::encodeName(QDir(path).canonicalPath());
    for (const QByteArray &line : mounts.readAll().split('\n'))
        if (line.split(' ').value(1) == wanted)
            return true;
    return false;
}

// A FAT or exFAT file system in an image file, mounted through a FUSE driver: the drives
// that renumber their files at every mount.
class Drive
{
public:
    Drive(QString type, const QString &dir)
        : m_type(std::move(type)), m_image(dir + "/image"), m_mount(dir + "/mount")
    {
    }
    ~Drive()
    {
        unmount();
        if (!m_device.isEmpty())
            run(QStringLiteral("losetup"), {QStringLiteral("-d"), m_device});
    }

    // Why the drive cannot be had here; empty once it is made and mounted.
    QString make()
    {
        const bool fat = m_type == QLatin1String("vfat");
        const QString mkfs = fat ? QStringLiteral("mkfs.vfat") : QStringLiteral("mkfs.exfat");
        const QString driver = fat ? QStringLiteral("fusefat") : QStringLiteral("mount.exfat-fuse");
        for (const QString &tool : {mkfs, driver, QStringLiteral("fusermount")})
            if (QStandardPaths::findExecutable(tool, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"})
                    .isEmpty())
                return tool + QStringLiteral(" is missing (scripts/install-deps installs it)");
        QFile image(m_image);
        if (!image.open(QIODevice::WriteOnly) || !image.resize(32 << 20))
            return QStringLiteral("no room for an image");
        image.close();
        QString said;
        if (!run(mkfs, {m_image}, &said))
            return mkfs + QStringLiteral(" failed: ") + said;
        // exfat-fuse mounts block devices only.
        if (!fat) {
            if (::geteuid() != 0)
                return QStringLiteral("exfat-fuse needs a loop device, which needs root");
            if (!run(QStringLiteral("losetup"), {"-f", "--show", m_image}, &m_device))
                return QStringLiteral("losetup failed: ") + m_device;
        }
        QDir().mkpath(m_mount);
        return mount() ? QString()
                       : QStringLiteral("%1 mounts nothing here (FUSE not usable by this user?)")
                             .arg(driver);
    }
    bool mount()
    {
        const bool fat = m_type == QLatin1String("vfat");
        // A driver that cannot reach /dev/fuse may still exit with 0, having mounted nothing.
        const bool ran = fat ? run(QStringLiteral("fusefat"), {"-o", "rw+", m_image, m_mount})
                             : run(QStringLiteral("mount.exfat-fuse"), {m_device, m_mount});
        m_mounted = ran && isMountPoint(m_mount);
        return m_mounted;
    }
    bool unmount()
    {
        if (!m_mounted)
            return true;
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (run(QStringLiteral("fusermount"), {QStringLiteral("-u"), m_mount})) {
                m_mounted = false;
                return true;
            }
            QTest::qWait(100);
        }
        return false;
    }
    QByteArray folder() const { return QFile::encodeName(m_mount); }

private:
    QString m_type;
    QString m_image;
    QString m_mount;
    QString m_device;
    bool m_mounted = false;
};

} // namespace

// An album on a FAT or exFAT drive whose save failed at the record's rename and whose
// writer was killed during the roll-back, read with and without the drive mounted again in
// between (which gives every file a new inode number): the old pair or the new one whole,
// never a mix.
class TestAlbumRemount : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedRollBackIsFinishedAfterARemount_data();
    void killedRollBackIsFinishedAfterARemount();
};

void TestAlbumRemount::initTestCase()
{
    QVERIFY(!oldPair().sheet.isEmpty());
    QVERIFY(!newPair().sheet.isEmpty());
}

void TestAlbumRemount::killedRollBackIsFinishedAfterARemount_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("remount");
    for (const char *type : {"vfat", "exfat"})
        for (const bool remount : {false, true})
            QTest::addRow("%s%s", type, remount ? ", mounted again" : "")
                << QString::fromLatin1(type) << remount;
}

void TestAlbumRemount::killedRollBackIsFinishedAfterARemount()
{
    QFETCH(QString, type);
    QFETCH(bool, remount);
    QTemporaryDir dir;
    Drive drive(type, dir.path());
    if (const QString missing = drive.make(); !missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no %1 drive: %2").arg(type, missing)));
    const QByteArray folder = drive.folder();

    FileOps plain;
    const WriteStatus first =
        writeAlbumPair(targetIn(folder), oldPair().record, oldPair().sheet, plain);
    QVERIFY2(first.ok(), qPrintable(first.error));
    RecordRenameFinder finder(0, 0);
    QVERIFY(writeAlbumPair(targetIn(folder), newPair().record, newPair().sheet, finder).ok());
    const int rename = finder.recordRename;
    QVERIFY(rename > 0);

    int killed = 0;
    for (int at = rename + 1;; ++at) {
        for (const QByteArray &name : folderNames(folder))
            QCOMPARE(::unlink((folder + '/' + name).constData()), 0);
        QVERIFY(writePair(folder, oldPair()));
        const int status = inChild([&] {
            FaultyOps ops(rename, EIO, false, at);
            writeAlbumPair(targetIn(folder), newPair().record, newPair().sheet, ops);
            return 0;
        });
        if (status != FaultyOps::KilledStatus)
            break;
        ++killed;
        if (remount) {
            QVERIFY(drive.unmount());
            QVERIFY(drive.mount());
        }
        FileOps system;
        const AlbumRead read = readAlbumPair(sourceIn(folder), system);
        QVERIFY2(read.ok(), qPrintable(read.error));
        const QString found = whichPair(folder, "trip");
        // Ended before its intent became an undo file, the commit is completed instead.
        const QString expected = at == rename + 1 ? QStringLiteral("new") : QStringLiteral("old");
        QVERIFY2(found == expected && whichRead(read) == expected,
                 qPrintable(QStringLiteral("ended at call %1: %2").arg(at).arg(found)));
        QCOMPARE(tempFiles(folder), QList<QByteArray>());
    }
    qInfo("%d kills during the roll-back", killed);
    QVERIFY(killed >= 4);
}

QTEST_GUILESS_MAIN(TestAlbumRemount)
#include "tst_albumremount.moc"
