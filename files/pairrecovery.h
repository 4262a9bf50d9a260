#pragma once

// Qt
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace vuk {

class AlbumFolder;
class FileOps;
struct LeftoverScan;
struct Trust;

// What finishing an interrupted save of an album did, or would do.
struct Recovery
{
    enum class Commit
    {
        None,       // no commit was in progress
        Completed,  // a commit found half done was completed: the new pair stands
        RolledBack, // a commit being undone was undone: the old pair stands
    };

    Commit commit = Commit::None;
    int removed = 0; // temporary files of killed saves removed
    // The folder could not be changed (read-only, or no write permission): nothing was
    // changed, and resolve() says which file holds what the recovery would leave.
    bool readOnly = false;
    // Files of the album's name form that are not ours (another user's, links, FIFOs,
    // journals of other files): left alone.
    QList<QByteArray> ignored;
    // Journals of ours whose files could not be told apart (changed since, by someone
    // else): nothing of their commit was touched, and the pair is read as it stands.
    QList<QByteArray> unsure;
    QString error; // recovery failed for another reason; empty otherwise

    // The file that holds `name` (NAME.tp or NAME.bmp) once the recovery is done: `name`
    // itself, a temporary file where the folder could not be changed, or nothing (empty)
    // where the recovery would remove it.
    QByteArray resolve(const QByteArray &name) const { return view.value(name, name); }
    // What was done and what was left alone, in sentences for the user; empty when nothing
    // was.
    QString summary() const;

    // The names whose file differs from the name itself; see resolve().
    QMap<QByteArray, QByteArray> view;
};

// Finishes what a killed or failed save of the album `albumName` (NAME, without ".tp"),
// named `albumText` in messages, left in `folder`: a commit recorded by an intent file is
// completed, one recorded by an undo file rolled back, and every other temporary file of
// ours removed. Only what is ours is touched (leftovers.h): every file that a step renames
// or removes is a regular file of a trusted owner, and is first proved by its size and
// content (fileidentity.h) to be the file the journal recorded; inode numbers, which a
// remount changes, decide nothing. A journal whose files cannot be proved is left whole,
// and so are the others where the folder holds more than one (one writer at a time leaves
// one): the writer then refuses to save over the album.
// Each step can be done again, so a recovery killed midway is finished by the next one.
// The caller holds the album's lock.
Recovery recoverAlbum(const AlbumFolder &folder, const QByteArray &albumName,
                      const QString &albumText, FileOps &ops);
// Only says what the recovery would leave, where the folder cannot be changed or locked:
// from `found`, what the caller's look at the folder with `trust` found, so that the folder
// is not listed again for it. Changes nothing.
Recovery recoverAlbum(const AlbumFolder &folder, const Trust &trust, const LeftoverScan &found);

} // namespace vuk
