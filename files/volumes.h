#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vuk {

// A mounted file system the user can browse, as the drive list shows it.
struct Volume
{
    QString rootPath; // the mount point
    QString label;    // the file system's label; may be empty

    QString displayText() const;
};

// Kernel and system file systems (proc, sysfs, cgroup, ...) hold nothing to browse.
bool isPseudoFileSystem(const QByteArray &type);

// The mounted, ready, browsable volumes, root "/" first, then by mount point, one entry per
// mount point. The volume holding `currentFolder` is always among them.
QList<Volume> browsableVolumes(const QString &currentFolder);

// The mount point of the volume that holds `path`.
QString volumeRootOf(const QString &path);

} // namespace vuk
