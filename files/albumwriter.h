#pragma once

// Local
#include "files/albumfolder.h"
#include "files/albumtemp.h"
#include "files/pairrecovery.h"
#include "files/recordlock.h"

// Qt
#include <QByteArray>
#include <QList>
#include <QString>

// Std
#include <functional>

namespace vuk {

class FileOps;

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
// (its folder's writers' lock or its record's lock).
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
//    synced and closed, each result checked;
//  - the old files are kept reachable by hard links under temporary names, or by copies on
//    file systems without links;
//  - an intent file listing the new files and the old ones is synced, then the new files
//    are renamed over the old ones and the folder is synced: the commit;
//  - any failure after the intent file turns it into an undo file and rolls back to the old
//    pair, so that a failed save leaves the old pair as it was and reports which file it
//    could not write; a kill at any moment is completed or rolled back by the next reader
//    or writer of the album (recoverAlbum).
// Writers of the albums of one folder are kept apart by the folder's lock; the record's
// lock (RecordLock) refuses a record that another holder has.
class AlbumWriter
{
public:
    AlbumWriter(AlbumTarget target, FileOps &ops);
    ~AlbumWriter();
    AlbumWriter(const AlbumWriter &) = delete;
    AlbumWriter &operator=(const AlbumWriter &) = delete;

    // Opens the folder, takes the writers' lock and the record's lock, and finishes what an
    // interrupted save of the album left. Every other call needs it to have succeeded.
    WriteStatus begin();
    const Recovery &recovery() const { return m_recovery; }

    // Replaces `fileName` in the album's folder, named `fileText`, by a copy of the open
    // file `source`, on its own: a temporary file, synced, renamed over it, the folder
    // synced.
    WriteStatus replaceWithCopy(const QByteArray &fileName, const QString &fileText, int source);
    // Writes and commits the pair: `record` as NAME.tp, `sheet` as NAME.bmp.
    WriteStatus commit(const QByteArray &record, const QByteArray &sheet);

private:
    struct Staged
    {
        QByteArray name;
        uint64_t inode = 0;
    };

    // Each returns errno of the step that failed, 0 when it went.
    // A new temporary file of `kind`, filled by `fill`, synced and closed; with the
    // permissions of the file `modeOf` when it names one.
    int stage(AlbumTempKind kind, const QByteArray &modeOf, const std::function<bool(int fd)> &fill,
              Staged &out);
    int keepOld(const QByteArray &target, QByteArray &backup);
    bool writeAll(int fd, const char *data, qsizetype size);
    bool copyAll(int source, int fd);
    int create(const QByteArray &name);
    void removeCreated();
    WriteStatus rollBack(const QString &failure, const QByteArray &intent);
    QString cannotWrite(const QString &fileText, int error) const;

    AlbumTarget m_target;
    FileOps &m_ops;
    AlbumFolder m_folder;
    RecordLock m_recordLock;
    Recovery m_recovery;
    bool m_begun = false;
    QList<QByteArray> m_created; // temporary files of this writer, removed on failure
};

} // namespace vuk
