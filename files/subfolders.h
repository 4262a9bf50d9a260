#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vuk {

// A folder inside another: its name as the dialog shows it, and its own bytes, which enter
// it whatever their encoding.
struct Subfolder
{
    QString name; // as shownName gives it: decoded as file names are, else with \xHH escapes
    QByteArray nativeName;
};

struct SubfolderListing
{
    QList<Subfolder> folders; // in the file list's natural order
    QString error;            // the folder could not be read; empty otherwise

    bool ok() const { return error.isEmpty(); }
};

// The folders directly inside the folder whose path is the bytes `folder`, hidden (dot)
// folders left out; a symbolic link to a folder counts as one. Every name is listed, UTF-8
// or not: one in code page 932 reads as its text, as in the file list. `folderText` names
// the folder in the error.
SubfolderListing listSubfolders(const QByteArray &folder, const QString &folderText);

} // namespace vuk
