#pragma once

// Local
#include "files/albumfolder.h"
#include "files/albumlock.h"
#include "files/albumtemp.h"
#include "files/fileidentity.h"
#include "files/pairrecovery.h"

// Qt
#include <QByteArray>
#include <QList>
#include <QString>

// Std
#include <cstdint>
#include <functional>

// System
#include <sys/types.h>

namespace vuk {

class FileOps;
class SafeFile;

// Where an album is written: the folder and the album's name NAME (the pair is NAME.tp and
// NAME.bmp) as the file system's bytes, which need not be UTF-8, each with the text that
// names it in messages.
struct AlbumTarget
{
    QByteArray folder;
    QString folderText;
    QByteArray name;
    QString nameText;

    QByteArray recordName() const { return name + ".tp"; }
    QByteArray sheetName() const { return name + ".bmp"; }
    QString recordText() const;
    QString sheetText() const;
};

// How a write ended: an empty error on success. `inUse` when another holder had the album
// (its lock, or a write lock on its record).
struct WriteStatus
{
    QString error;
    bool inUse = false;

    bool ok() const { return error.isEmpty(); }
};

// Why `target.name` cannot name an album: empty, holding "/" (which would change the
// folder), or too long for NAME.bmp on the folder's file system. Empty when it can.
QString albumNameProblem(const AlbumTarget &target);
// Why the folder cannot take an album's files; empty when it seems it can.
QString albumFolderProblem(const QByteArray &folder, const QString &folderText);

// The one writer of an album pair. Nothing a crash, a kill, a full disk or a failing drive
// does can leave a torn file or a new record beside an old sheet:
//  - each new file is written under a temporary name of the album (AlbumTempKind::Data),
//    created mode 0600 (O_EXCL, O_NOFOLLOW), given its final mode, synced and closed,
//    each result checked;
//  - the old files are kept reachable by hard links under temporary names, or by copies on
//    file systems without links (read without following a link, no more than fstat said);
//    only regular files are kept: a symbolic link is replaced itself, as a rename does;
//  - an intent file listing the new files and the old ones, each with its size and a
//    checksum of its content (commitjournal.h), is synced, the folder is synced, then the
//    new files are renamed over the old ones and the folder is synced: the commit; the
//    backups and then the intent file go;
//  - any failure before the first rename removes the intent file first, then the rest;
//    any failure after it turns the intent file into an undo file and rolls back to the
//    old pair, so that a failed save leaves the old pair as it was and reports which file
//    it could not write; a kill at any moment is completed or rolled back by the next
//    reader or writer of the album (recoverAlbum).
// A new file gets the permissions that the umask gives; a replaced one keeps the old
// file's permission bits, never setuid, setgid or sticky. Writers of an album are kept
// apart by its lock (AlbumLock); a record that another program holds a write lock on
// (RecordLock) is refused.
class AlbumWriter
{
public:
    // `wait` passes the time while another writer holds the album's lock.
    AlbumWriter(AlbumTarget target, FileOps &ops, LockWait wait = {});
    ~AlbumWriter();
    AlbumWriter(const AlbumWriter &) = delete;
    AlbumWriter &operator=(const AlbumWriter &) = delete;

    // Opens the folder, takes the album's lock, refuses a record that another holder is
    // writing, and finishes what an interrupted save of the album left. Every other call
    // needs it to have succeeded.
    WriteStatus begin();
    const Recovery &recovery() const { return m_recovery; }

    // Replaces `fileName` in the album's folder, named `fileText`, by a copy of the open
    // regular file `source`, on its own: a temporary file, synced, renamed over it, the
    // folder synced.
    WriteStatus replaceWithCopy(const QByteArray &fileName, const QString &fileText,
                                SafeFile &source);
    // Writes and commits the pair: `record` as NAME.tp, `sheet` as NAME.bmp.
    WriteStatus commit(const QByteArray &record, const QByteArray &sheet);

private:
    struct Staged
    {
        QByteArray name;
        uint64_t inode = 0;
        FileIdentity identity;
    };
    struct Kept
    {
        QByteArray backup; // empty when nothing was kept
        FileIdentity identity;
        int64_t owner = -1;
    };
    using Fill = std::function<bool(int fd, IdentityHasher &hasher)>;

    // Each returns errno of the step that failed, 0 when it went.
    // A new temporary file of `kind`, filled by `fill`, given `mode` unless it is 0600,
    // synced and closed.
    int stage(AlbumTempKind kind, mode_t mode, const Fill &fill, Staged &out);
    int keepOld(const QByteArray &target, Kept &out);
    bool writeAll(int fd, const char *data, qsizetype size);
    bool copyAll(SafeFile &source, int fd, IdentityHasher &hasher);
    int create(const QByteArray &name);
    mode_t finalMode(const QByteArray &target) const;
    void removeCreated();
    WriteStatus rollBack(const QString &failure, const QByteArray &intent);
    QString cannotWrite(const QString &fileText, int error) const;

    AlbumTarget m_target;
    FileOps &m_ops;
    LockWait m_wait;
    AlbumFolder m_folder;
    AlbumLock m_lock;
    Recovery m_recovery;
    bool m_begun = false;
    QList<QByteArray> m_created; // temporary files of this writer, removed on failure
};

} // namespace vuk
