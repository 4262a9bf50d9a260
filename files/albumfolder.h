#pragma once

// Qt
#include <QByteArray>
#include <QList>
#include <QString>

// Std
#include <optional>

struct stat;

namespace vuk {

// Reads the open file `fd` from its start: all of it, or its first `maxBytes` when
// `prefixOnly`, else a file larger than `maxBytes` is refused. Returns the reason it could
// not, in Japanese (a file that is not a regular file, a read error), or an empty string.
[[nodiscard]] QString readOpenFile(int fd, qint64 maxBytes, bool prefixOnly, QByteArray &out);

// An album's folder, open while a save or an open works in it, with the lock that keeps
// the writers of its albums apart and keeps readers out of a commit in progress: flock on
// the folder's own descriptor. A rename inside the folder never replaces the folder, so
// the lock holds through the commit (a lock on NAME.tp would stay with the old file once a
// new one is renamed over it). Where the file system has no such locks, the folder is used
// without one.
class AlbumFolder
{
public:
    // How long open() waits for another holder to finish: a commit takes milliseconds.
    static constexpr int LockWaitMs = 1000;

    AlbumFolder() = default;
    ~AlbumFolder();
    AlbumFolder(const AlbumFolder &) = delete;
    AlbumFolder &operator=(const AlbumFolder &) = delete;

    // Opens the folder whose path is the bytes `folder`, named `folderText` in messages, and
    // takes the lock. False with error() set; inUse() when another holder kept the lock.
    bool open(const QByteArray &folder, const QString &folderText);

    int fd() const { return m_fd; }
    const QByteArray &path() const { return m_path; }
    const QString &text() const { return m_text; }
    const QString &error() const { return m_error; }
    bool inUse() const { return m_inUse; }

    // The path of `name` in the folder, as bytes and as text for messages.
    QByteArray pathOf(const QByteArray &name) const;
    QString textOf(const QString &nameText) const;

    // Whether the folder holds `name` (a symbolic link counts as itself); `info` gets its
    // status when given.
    bool holds(const QByteArray &name, struct stat *info = nullptr) const;
    // The names the folder holds, "." and ".." left out. When the folder cannot be listed
    // whole, `error` gets the errno and nothing is listed; it is 0 otherwise.
    QList<QByteArray> names(int &error) const;
    // A regular file of at most `maxBytes`, read whole; nothing when it is missing, not a
    // regular file, larger, or cannot be read.
    std::optional<QByteArray> readSmallFile(const QByteArray &name, qint64 maxBytes) const;

private:
    int m_fd = -1;
    QByteArray m_path;
    QString m_text;
    QString m_error;
    bool m_inUse = false;
};

} // namespace vuk
