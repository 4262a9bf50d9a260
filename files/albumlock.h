#pragma once

// Local
#include "core/uniquefd.h"

// Qt
#include <QByteArray>
#include <QString>

// Std
#include <functional>

namespace vuk {

class AlbumFolder;
class FileOps;
struct Trust;

// How a wait for a lock passes `ms` milliseconds: by default the thread sleeps; the window
// passes one that keeps handling its events, so that it repaints while it waits.
using LockWait = std::function<void(int ms)>;

// The lock that keeps the writers of an album apart, and keeps a recovery out of a commit in
// progress: an open file description write lock on a lock file of our own in the album's
// folder, ".vuk-<tag>.lock" (the tag of albumtemp.h). Taking it needs write access to the
// folder (to create the file, mode 0600) or to the file itself, so a user who may only read
// the folder cannot take it from us; a lock file that is not ours (another user's, a link,
// not a regular file) is refused, never opened for writing. The holder removes the file
// when it lets go; a waiter that then holds a removed file sees that and tries again.
// Readers that find nothing to recover take no lock at all.
class AlbumLock
{
public:
    // How long acquire() waits for another holder by default: a commit takes milliseconds.
    static constexpr int WaitMs = 1000;
    // How often a waiter tries again.
    static constexpr int PollMs = 10;

    enum class Result
    {
        Held,
        NoLocks,  // the file system has no such locks: the album is used without one
        InUse,    // another holder kept it for the whole wait
        ReadOnly, // the folder cannot be written: no lock file can be made
        Foreign,  // a lock file that is not ours is in the way
        Failed,   // another error; error() says which
    };

    AlbumLock(const AlbumFolder &folder, FileOps &ops) : m_folder(folder), m_ops(ops) {}
    ~AlbumLock() { release(); }
    AlbumLock(const AlbumLock &) = delete;
    AlbumLock &operator=(const AlbumLock &) = delete;

    // Takes the lock of the album `albumName`, waiting up to `waitMs` through `wait`.
    Result acquire(const QByteArray &albumName, const Trust &trust, const LockWait &wait,
                   int waitMs = WaitMs);
    void release();

    bool held() const { return m_fd.isOpen(); }
    // errno of the open or lock that failed, for Failed and ReadOnly.
    int systemError() const { return m_systemError; }
    const QByteArray &fileName() const { return m_name; }

private:
    const AlbumFolder &m_folder;
    FileOps &m_ops;
    UniqueFd m_fd;
    QByteArray m_name;
    int m_systemError = 0;
};

// ".vuk-<tag>.lock" of the album NAME.
QByteArray albumLockName(const QByteArray &albumName);

// The message that `recordText`'s album is being written by another writer.
QString albumInUseMessage(const QString &recordText);

// The wait of a thread that has nothing else to do: it sleeps.
void sleepForLock(int ms);

} // namespace vuk
