#pragma once

// Qt
#include <QByteArray>
#include <QMap>
#include <QString>

namespace vuk {

class AlbumFolder;
class FileOps;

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
    QString error; // recovery failed for another reason; empty otherwise

    // The file that holds `name` (NAME.tp or NAME.bmp) once the recovery is done: `name`
    // itself, a temporary file where the folder could not be changed, or nothing (empty)
    // where the recovery would remove it.
    QByteArray resolve(const QByteArray &name) const { return view.value(name, name); }
    // What was done, in a sentence for the user; empty when nothing was.
    QString summary() const;

    // The names whose file differs from the name itself; see resolve().
    QMap<QByteArray, QByteArray> view;
};

// Finishes what a killed or failed save of the album `albumName` (NAME, without ".tp"),
// named `albumText` in messages, left in `folder`, whose writers' lock the caller holds: a
// commit recorded by an intent file is completed, one recorded by an undo file rolled back,
// and every other temporary file of the album's saves removed. Each step can be done again,
// so a recovery killed midway is finished by the next one. Journals that name other files
// than the album's own pair are left alone, as are the files they name.
Recovery recoverAlbum(const AlbumFolder &folder, const QByteArray &albumName,
                      const QString &albumText, FileOps &ops);

} // namespace vuk
