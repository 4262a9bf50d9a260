#pragma once

// Local
#include "files/albumtemp.h"
#include "files/commitjournal.h"

// Qt
#include <QByteArray>
#include <QList>
#include <QString>

// System
#include <sys/types.h>

// Std
#include <optional>

namespace vuk {

class AlbumFolder;

// Whose files VukImg acts on in an album's folder: the user running it; for root, also the
// one user who owns the album's files (NAME.tp and NAME.bmp, those that exist), so that
// root finishes what that user's save left but never acts for a third user.
struct Trust
{
    uid_t self = 0;
    std::optional<uid_t> albumOwner; // root only

    bool trusts(uid_t owner) const { return owner == self || owner == albumOwner; }
};

Trust trustFor(const AlbumFolder &folder, const QByteArray &albumName);

// A journal of the album's own commit, left by a trusted user.
struct FoundJournal
{
    QByteArray name;
    AlbumTempKind kind = AlbumTempKind::Intent;
    uid_t owner = 0;
    QList<JournalEntry> entries;
};

// What the folder holds of the album NAME's saves (albumtemp.h), sorted into what is ours
// and what is not.
struct LeftoverScan
{
    // Journals of the album's own pair, regular files of a trusted owner that decode.
    QList<FoundJournal> journals;
    // Temporary files of ours that no journal names, and journals of ours cut short
    // (which never reached a rename): left by a killed save, removable.
    QList<QByteArray> strays;
    // Files of the album's name form that are not ours to touch: another user's, links,
    // FIFOs and other non-regular files, journals that name other files than the album's.
    // Left alone, and named to the user; so are the files of ours that such a journal
    // names, unnamed.
    QList<QByteArray> foreign;
    int listError = 0; // the folder could not be listed: nothing was found

    bool needsRecovery() const { return !journals.isEmpty() || !strays.isEmpty(); }
};

// Looks at every file of the album's name form without following a link or opening
// anything but regular files (journals, read up to a bound). Changes nothing.
LeftoverScan scanLeftovers(const AlbumFolder &folder, const QByteArray &albumName,
                           const Trust &trust);

// Why nothing of `folder` can be trusted when its listing failed with `error`: a folder not
// listed whole may hide a commit in progress, which would then be read as a mixed pair.
QString listingError(const AlbumFolder &folder, int error);

} // namespace vuk
