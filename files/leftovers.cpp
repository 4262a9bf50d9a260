/*
 * Sorts what interrupted saves of an album left in its folder into journals that can be acted on,
 * strays, and files that are only reported as foreign. The caller first gets a Trust from
 * trustFor, which settles whose files count, and passes it to scanLeftovers. The scan judges each
 * journal as it meets it but holds the data files back until the end, because a journal later in
 * the list may still name them. It changes nothing in the folder.
 */
#include "files/leftovers.h"

// Local
#include "core/systemerror.h"
#include "files/albumfolder.h"
#include "imaging/safefile.h"

// Qt
#include <QSet>

// System
#include <sys/stat.h>
#include <unistd.h>

// Std
#include <algorithm>

namespace vuk {

namespace {

constexpr qint64 MaxJournalBytes = 64 * 1024;

// The album's pair as targets, its temporaries as the rest, each named once: a journal of
// our writer's never names one file for two.
bool isAlbumsOwn(const QList<JournalEntry> &entries, const QByteArray &albumName)
{
    const QSet<QByteArray> pair{albumName + ".tp", albumName + ".bmp"};
    const auto isData = [&](const QByteArray &name) {
        return albumTempKind(name, albumName) == AlbumTempKind::Data;
    };
    QSet<QByteArray> named;
    qsizetype names = 0;
    for (const JournalEntry &e : entries) {
        if (!pair.contains(e.target) || !isData(e.temporary) ||
            (!e.backup.isEmpty() && !isData(e.backup)))
            return false;
        for (const QByteArray &name : {e.target, e.temporary, e.backup})
            if (!name.isEmpty()) {
                named.insert(name);
                ++names;
            }
    }
    // A repeated name makes the set smaller than the count: two entries with backups give 6 names,
    // but sharing one backup leaves 5 in the set. Empty backups are not counted, so two new files
    // without backups do not clash.
    return named.size() == names;
}

// For root, a journal of another user may change only that user's own album files.
bool changesOnlyOwnersFiles(const AlbumFolder &folder, const QList<JournalEntry> &entries,
                            uid_t owner, const Trust &trust)
{
    if (owner == trust.self)
        return true;
    // A target that does not exist passes, since there is no file of another user to replace.
    return std::all_of(entries.begin(), entries.end(), [&](const JournalEntry &e) {
        struct stat info;
        return !folder.holds(e.target, &info) || info.st_uid == owner;
    });
}

} // namespace

// Only root gets an album owner, and only when the files of the pair that exist are regular and
// belong to one user. A pair owned by users 1000 and 1001 gives none, nor does a pair with both
// files missing.
Trust trustFor(const AlbumFolder &folder, const QByteArray &albumName)
{
    Trust trust{::geteuid(), std::nullopt};
    if (trust.self != 0)
        return trust;
    std::optional<uid_t> owner;
    for (const QByteArray &name : {albumName + ".tp", albumName + ".bmp"}) {
        struct stat info;
        if (!folder.holds(name, &info))
            continue;
        if (!S_ISREG(info.st_mode) || (owner && *owner != info.st_uid))
            return trust; // no one user's album
        owner = info.st_uid;
    }
    trust.albumOwner = owner;
    return trust;
}

LeftoverScan scanLeftovers(const AlbumFolder &folder, const QByteArray &albumName,
                           const Trust &trust)
{
    LeftoverScan out;
    QList<QByteArray> names = folder.names(out.listError);
    // Sorted so that the journals come out in the same order whatever order the folder lists them
    // in.
    std::sort(names.begin(), names.end());
    QList<QByteArray> ownData;
    QSet<QByteArray> named;        // by any journal that decodes
    QSet<QByteArray> namedByOurs;  // by the album's own journals
    QList<QByteArray> foreignData; // reported unless a journal of ours names them
    for (const QByteArray &name : std::as_const(names)) {
        const std::optional<AlbumTempKind> kind = albumTempKind(name, albumName);
        if (!kind)
            continue;
        if (*kind == AlbumTempKind::Data) {
            struct stat info;
            if (!folder.holds(name, &info))
                continue; // gone since the listing
            if (S_ISREG(info.st_mode) && trust.trusts(info.st_uid))
                ownData.append(name);
            else
                foreignData.append(name);
            continue;
        }
        SafeFile file;
        if (!file.openAt(folder.fd(), name, SafeFile::Links::Refuse)) {
            // A journal that vanished since the listing is passed over; one that cannot be opened
            // for another reason, such as being a symbolic link, is reported.
            if (file.problem() != SafeFile::Problem::Open || file.systemError() != ENOENT)
                out.foreign.append(name);
            continue;
        }
        // The owner is taken from the open file, so it belongs to the very bytes read below even
        // if the name is replaced meanwhile.
        const uid_t owner = file.status().st_uid;
        if (!trust.trusts(owner)) {
            out.foreign.append(name);
            continue;
        }
        const QByteArray bytes = file.readAll(MaxJournalBytes);
        const std::optional<QList<JournalEntry>> entries =
            file.problem() == SafeFile::Problem::None ? decodeJournal(bytes) : std::nullopt;
        if (!entries) {
            // Cut short: the commit never reached its first rename.
            out.strays.append(name);
            continue;
        }
        // Recorded before the journal is judged: data files that a refused journal names may be
        // the only copy of an old album file, so they must not end up among the strays.
        for (const JournalEntry &e : *entries) {
            named.insert(e.temporary);
            if (!e.backup.isEmpty())
                named.insert(e.backup);
        }
        if (!isAlbumsOwn(*entries, albumName) ||
            !changesOnlyOwnersFiles(folder, *entries, owner, trust)) {
            out.foreign.append(name);
            continue;
        }
        // Filled only by accepted journals. An empty backup goes in as well, which matches
        // nothing, since no file has an empty name.
        for (const JournalEntry &e : *entries) {
            namedByOurs.insert(e.temporary);
            namedByOurs.insert(e.backup);
        }
        out.journals.append({name, *kind, owner, *entries});
    }
    // A trusted data file named only by a refused journal lands in neither list; the journal
    // itself is already reported.
    for (const QByteArray &name : std::as_const(ownData))
        if (!named.contains(name))
            out.strays.append(name);
    // Here only the accepted journals count: a data file of another owner that just a refused
    // journal names is still reported.
    for (const QByteArray &name : std::as_const(foreignData))
        if (!namedByOurs.contains(name))
            out.foreign.append(name);
    // Journals were appended during the scan and data files after it, so each list needs sorting
    // again to be in name order.
    std::sort(out.strays.begin(), out.strays.end());
    std::sort(out.foreign.begin(), out.foreign.end());
    return out;
}

QString listingError(const AlbumFolder &folder, int error)
{
    return QStringLiteral("アルバムのフォルダ「%1」を読み込めません。%2。")
        .arg(folder.text(), systemErrorReason(error));
}

} // namespace vuk
