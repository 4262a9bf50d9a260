#pragma once

#include <QString>
#include <QStringList>

namespace vuk {

struct SubfolderListing
{
    QStringList names; // in the file list's natural order
    QString error;     // the folder could not be read; empty otherwise

    bool ok() const { return error.isEmpty(); }
};

// The folders directly inside `folder`, hidden (dot) folders left out; a symbolic link to a
// folder counts as one. Names that are not UTF-8 are left out too: a path held as text
// could not enter them again.
SubfolderListing listSubfolders(const QString &folder);

} // namespace vuk
