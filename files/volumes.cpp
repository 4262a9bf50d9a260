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

} // namespace

QString Volume::displayText() const
{
    if (label.isEmpty() || label == rootPath)
        return rootPath;
    return QStringLiteral("%1 [%2]").arg(rootPath, label);
}

bool isPseudoFileSystem(const QByteArray &type)
{
    static const char *const pseudo[] = {
        "proc",      "sysfs",       "cgroup",   "cgroup2",  "devpts",     "mqueue",   "debugfs",
        "tracefs",   "securityfs",  "pstore",   "bpf",      "autofs",     "configfs", "fusectl",
        "hugetlbfs", "binfmt_misc", "devtmpfs", "efivarfs", "rpc_pipefs", "nsfs"};
    return std::any_of(std::begin(pseudo), std::end(pseudo),
                       [&](const char *p) { return type == p; });
}

QList<Volume> browsableVolumes(const QString &currentFolder)
{
    QList<Volume> volumes;
    auto add = [&](const QStorageInfo &info) {
        const QString root = info.rootPath();
        const bool known = std::any_of(volumes.begin(), volumes.end(),
                                       [&](const Volume &v) { return v.rootPath == root; });
        if (!known && !root.isEmpty())
            volumes.append({root, info.name()});
    };

    add(QStorageInfo::root());
    // Inside a chroot or a container the mount table may know no volume at "/": the root
    // is still there to browse.
    if (volumes.isEmpty())
        volumes.append({QStringLiteral("/"), QString()});
    add(QStorageInfo(QDir::homePath()));
    add(QStorageInfo(currentFolder));
    for (const QStorageInfo &info : QStorageInfo::mountedVolumes()) {
        if (info.isValid() && info.isReady() && !isPseudoFileSystem(info.fileSystemType()) &&
            !isSystemMountPoint(info.rootPath()))
            add(info);
    }
    std::sort(volumes.begin() + 1, volumes.end(), [](const Volume &a, const Volume &b) {
        return naturalCompare(a.rootPath, b.rootPath) < 0;
    });
    return volumes;
}

QString volumeRootOf(const QString &path)
{
    const QString root = QStorageInfo(path).rootPath();
    return root.isEmpty() ? QStringLiteral("/") : root;
}

} // namespace vuk
