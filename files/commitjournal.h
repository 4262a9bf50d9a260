#pragma once

// Local
#include "files/fileidentity.h"

// Qt
#include <QByteArray>
#include <QList>

// Std
#include <cstdint>
#include <optional>

namespace vuk {

// One file of a commit of an album pair, all names in the album's folder.
struct JournalEntry
{
    QByteArray target;     // the file replaced: NAME.tp or NAME.bmp
    QByteArray temporary;  // the new file, renamed over the target by the commit
    uint64_t inode = 0;    // the new file's inode: a hint only, since a remount renumbers files
    FileIdentity newFile;  // what the new file holds
    QByteArray backup;     // the old target kept reachable; empty when there was none
    FileIdentity oldFile;  // what the old target held, when it has a backup
    int64_t oldOwner = -1; // the old target's owner (a hard link keeps it), -1: not known

    bool operator==(const JournalEntry &) const = default;
};

// The content of an intent file: a first line, one line per entry (each name in hex, so
// that names of any bytes survive), and a last line with a checksum of everything before
// it. A file cut short by a crash, or changed by hand, does not decode; nor does one that
// names anything but a plain name of the folder itself (no "/", no "." or ".."). Journals
// of the first form, which record the new file's inode alone, still decode: their entries'
// identities are not known.
QByteArray encodeJournal(const QList<JournalEntry> &entries);
std::optional<QList<JournalEntry>> decodeJournal(const QByteArray &bytes);

} // namespace vuk
