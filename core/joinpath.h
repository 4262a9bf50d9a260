#pragma once

#include <QByteArray>
#include <QString>

namespace vuk {

// Paths are joined the program's way: folder, "/", name, with no check for a separator
// already there, so the root folder "/" gives "//name". Albums store paths this way.
QString joinPath(const QString &folder, const QString &name);

// The same join on the bytes that open the file: the folder's and the entry's own name
// bytes (FolderEntry::nativeName), neither of which need be UTF-8.
QByteArray joinNativePath(const QByteArray &folder, const QByteArray &nativeName);

// A path's folder and last name, as bytes: "dir/name" gives "dir" and "name", "name" gives
// "." and "name", "/name" gives "/" and "name"; a path ending in "/" has an empty name.
struct NativePathParts
{
    QByteArray folder;
    QByteArray name;
};
NativePathParts splitNativePath(const QByteArray &path);

} // namespace vuk
