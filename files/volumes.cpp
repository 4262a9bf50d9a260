#include "files/volumes.h"

// Local
#include "core/naturalcompare.h"

// Qt
#include <QDir>
#include <QStorageInfo>

// System
#include <algorithm>

namespace vuk {

namespace {

// Mount points under these folders belong to the system, not to the user, except the
// removable media that udisks mounts below /run/media.
bool isSystemMountPoint(const QString &root)
{
    if (root.startsWith(QLatin1String("/run/media/")))
        return false;
    static const char *const areas[] = {"/proc", "/sys", "/dev", "/run", "/snap"};
    return std::any_of(std::begin(areas), std::end(areas), [&](const char *area) {
        const QLatin1String a(area);
        return root == a || root.startsWith(a + QLatin1Char('/'));
    });
}

// Kernel and system file systems (proc, sysfs, cgroup, ...) hold nothing to browse.
bool isPseudoFileSystem(const QByteArray &type)
{
    static const char *const pseudo[] = {
        "proc",      "sysfs",       "cgroup",   "cgroup2",  "devpts",     "mqueue",   "debugfs",
        "tracefs",   "securityfs",  "pstore",   "bpf",      "autofs",     "configfs", "fusectl",
        "hugetlbfs", "binfmt_misc", "devtmpfs", "efivarfs", "rpc_pipefs", "nsfs"};
    return std::any_of(std::begin(pseudo), std::end(pseudo),
                       [&](const char *p) { return type == p; });
}

Mount mountOf(const QStorageInfo &info)
{
    return {info.rootPath(), info.fileSystemType(), info.name(), info.isValid() && info.isReady()};
}

} // namespace

QString Volume::displayText() const
{
    if (label.isEmpty() || label == rootPath)
        return rootPath;
    return QStringLiteral("%1 [%2]").arg(rootPath, label);
}

QList<Volume> browsableVolumes(const Mount &root, const QList<Mount> &kept,
                               const QList<Mount> &mounted)
{
    QList<Volume> volumes;
    auto add = [&](const Mount &mount) {
        const bool known = std::any_of(volumes.begin(), volumes.end(), [&](const Volume &v) {
            return v.rootPath == mount.rootPath;
        });
        if (!known && !mount.rootPath.isEmpty())
            volumes.append({mount.rootPath, mount.label});
    };

    add(root);
    // Inside a chroot or a container the mount table may know no volume at "/": the root
    // is still there to browse.
    if (volumes.isEmpty())
        volumes.append({QStringLiteral("/"), QString()});
    for (const Mount &mount : kept)
        add(mount);
    for (const Mount &mount : mounted) {
        if (mount.ready && !isPseudoFileSystem(mount.type) && !isSystemMountPoint(mount.rootPath))
            add(mount);
    }
    std::sort(volumes.begin() + 1, volumes.end(), [](const Volume &a, const Volume &b) {
        return naturalCompare(a.rootPath, b.rootPath) < 0;
    });
    return volumes;
}

QList<Volume> browsableVolumes(const QString &currentFolder)
{
    QList<Mount> mounted;
    for (const QStorageInfo &info : QStorageInfo::mountedVolumes())
        mounted.append(mountOf(info));
    return browsableVolumes(
        mountOf(QStorageInfo::root()),
        {mountOf(QStorageInfo(QDir::homePath())), mountOf(QStorageInfo(currentFolder))}, mounted);
}

QString volumeRootOf(const QString &path)
{
    const QString root = QStorageInfo(path).rootPath();
    return root.isEmpty() ? QStringLiteral("/") : root;
}

} // namespace vuk
