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

// A file system as the mount table tells of it.
struct Mount
{
    QString rootPath;  // the mount point; empty when the table knows none
    QByteArray type;   // "ext4", "proc", ...
    QString label;     // may be empty
    bool ready = true; // mounted and answering
};

// The volumes to offer, root "/" first, then by mount point, one entry per mount point:
// `root` (or "/" when the mount table knows no root), the volumes of `kept` whatever they
// are, and those of `mounted` that are ready and hold the user's files, not the kernel's
// or the system's.
QList<Volume> browsableVolumes(const Mount &root, const QList<Mount> &kept,
                               const QList<Mount> &mounted);
// The same for this machine's mounts; the volumes of the home folder and of
// `currentFolder` are always among them.
QList<Volume> browsableVolumes(const QString &currentFolder);

// The mount point of the volume that holds `path`.
QString volumeRootOf(const QString &path);

} // namespace vuk
