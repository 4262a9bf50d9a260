#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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
    QList<FolderEntry> entries;   // in natural order, without regard to case
    QList<QByteArray> unnamable;  // matching names that no encoding gives back exactly
    QString error;                // the folder could not be read; empty otherwise

    bool ok() const { return error.isEmpty(); }
};

// The regular, non-hidden files of `folder` whose names match one of the patterns of
// `patterns` ("*.bmp;*.jpg"), without regard to case; ".jpeg" counts as ".jpg".
FolderListing listFolder(const QString &folder, const QString &patterns);

// Natural order without regard to case: "img2" before "img10".
int naturalCompare(const QString &a, const QString &b);

} // namespace vuk
