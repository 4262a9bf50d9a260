#pragma once

// Local
#include "core/albumrec.h"
#include "files/albumlock.h"
#include "files/pairrecovery.h"

// Qt
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace vuk {

class FileOps;

// Where an album is read from: its folder and its record file's name as the file system's
// bytes, which need not be UTF-8, each with the text that names it in messages, and the
// text that names the record's path (the folder's text and the name, or the path as the
// user gave it); the sheet is named like it, with its own name last.
struct AlbumSource
{
    QByteArray folder;
    QString folderText;
    QByteArray recordName;
    QString recordNameText;
    QString recordText;
};

struct AlbumRead
{
    // What became of the file that failed.
    enum class Failure
    {
        None,
        Missing,    // no such file
        Unreadable, // there, but it cannot be read (its folder neither, or a save in the way)
        NotAlbum,   // read, but it is no album record, or no sheet
    };

    AlbumRec album;
    QImage sheet;       // 400 x 1600, Format_RGB32; null when only the record was read
    QString sheetText;  // the sheet's path
    Recovery recovery;  // what finishing an interrupted save did first
    QString error;      // why the album could not be read, naming the file; empty on success
    QString failedName; // the bare name of the file that failed
    Failure failure = Failure::None;
    bool sheetFailed = false; // the file that failed is the sheet, not the record
    bool recordRead = false;  // `album` holds the record, also when the sheet failed
    bool inUse = false;       // another writer held the album's lock, or a write lock on the record

    bool ok() const { return error.isEmpty(); }
};

// The names tried for the sheet of the record `recordName`, in order: its last extension
// replaced by "bmp" (trip.tp, my.album.tp: trip.bmp, my.album.bmp, the sheets the save
// writes), then by "BMP", then the name up to its first dot followed by "bmp" (my.bmp, the
// sheets of albums saved with dotted names by older versions; "bmp" for a name without a
// dot). The text overload gives the same names as text.
QList<QByteArray> sheetNameCandidates(const QByteArray &recordName);
QList<QString> sheetNameCandidates(const QString &recordName);

// Reads an album as the open does, changing nothing on screen: finishes what an interrupted
// save of the album left, under the album's lock (in a folder it cannot change, reads what
// that would leave); where nothing needs finishing it takes no lock and checks afterwards
// that no commit ran while it read. The record is read under a read lock, opened read-only
// and never created, and checked; then the sheet, the first of sheetNameCandidates that
// exists, which must be a 400 x 1600 bitmap. Where only the sheet fails, `album` keeps the
// record read. `wait` passes the time while a writer holds the album's lock.
AlbumRead readAlbumPair(const AlbumSource &source, FileOps &ops, const LockWait &wait = {});
// The same for the record alone.
AlbumRead readAlbumRecord(const AlbumSource &source, FileOps &ops, const LockWait &wait = {});

} // namespace vuk
