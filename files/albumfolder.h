#pragma once

// Local
#include "core/uniquefd.h"

// Qt
#include <QByteArray>
#include <QList>
#include <QString>

struct stat;

namespace vuk {

// An album's folder, open while a save or an open works in it: every name is looked up
// and changed relative to this descriptor, so that the folder cannot be swapped for
// another under the work by a rename of its path.
class AlbumFolder
{
public:
    // Opens the folder whose path is the bytes `folder`, named `folderText` in messages.
    // False with error() set.
    bool open(const QByteArray &folder, const QString &folderText);

    int fd() const { return m_fd.get(); }
    const QString &text() const { return m_text; }
    const QString &error() const { return m_error; }

    // The path of `name` in the folder, as text for messages.
    QString textOf(const QString &nameText) const;

    // Whether the folder holds `name` (a symbolic link counts as itself); `info` gets its
    // status when given.
    bool holds(const QByteArray &name, struct stat *info = nullptr) const;
    // The names the folder holds, "." and ".." left out. When the folder cannot be listed
    // whole, `error` gets the errno and nothing is listed; it is 0 otherwise.
    QList<QByteArray> names(int &error) const;

private:
    UniqueFd m_fd;
    QString m_text;
    QString m_error;
};

} // namespace vuk
