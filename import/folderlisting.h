#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/joinpath.h"

namespace vuk {

// One file of a folder: its name as the program shows and records it, and the name's own
// bytes on disk, which open it even when they are not UTF-8.
struct FolderEntry
{
    QString name;
    QByteArray nativeName;
};

struct FolderListing
{
    QList<FolderEntry> entries;  // in natural order, without regard to case
    QList<QByteArray> unnamable; // matching names that no encoding gives back exactly
    QString error;               // the folder could not be read; empty otherwise

    bool ok() const { return error.isEmpty(); }
};

// The regular, non-hidden files of `folder` whose names match one of the patterns of
// `patterns` ("*.bmp;*.jpg": "*" and "?" wildcards, ';' between patterns, blanks around
// them ignored), without regard to case; ".jpeg" counts as ".jpg". Read with readdir so
// that names which are not UTF-8 are kept: such a name is shown decoded as code page 932
// and opened by its bytes (joinNativePath). `folder` is the folder's path as bytes, which
// need not be UTF-8; `folderText` names it in the error.
FolderListing listFolder(const QByteArray &folder, const QString &folderText,
                         const QString &patterns);

// The bytes that open the first `count` entries of `folder` (its path's own bytes).
QList<QByteArray> nativePaths(const QByteArray &folder, const QList<FolderEntry> &entries,
                              qsizetype count);

} // namespace vuk
