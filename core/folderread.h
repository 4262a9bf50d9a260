#pragma once

// Qt
#include <QByteArray>
#include <QList>
#include <QString>

// std
#include <functional>

namespace vuk {

// The names of one kind of entry in a folder, read with readdir so that every name keeps
// its own bytes, UTF-8 or not (QDir would skip the others).
struct FolderRead
{
    enum class Kind
    {
        Files,  // regular files
        Folders // folders
    };

    QList<QByteArray> names; // in the order readdir gives them
    QString error;           // the folder could not be read: nothing is listed

    bool ok() const { return error.isEmpty(); }
};

// The entries of `kind` in the folder whose path is the bytes `folder`, a symbolic link
// counted as what it points to and a dangling one as nothing. Hidden names (a leading dot)
// stay out, and with them "." and ".." and the "._name" companions that macOS leaves beside
// every file on foreign disks. `wanted`, when given, picks names before their kind
// is looked up, which may take a stat each. `folderText` names the folder in the error.
FolderRead readFolder(const QByteArray &folder, const QString &folderText, FolderRead::Kind kind,
                      const std::function<bool(const QByteArray &name)> &wanted = {});

} // namespace vuk
