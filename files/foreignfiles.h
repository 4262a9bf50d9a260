#pragma once

// Local
#include "core/albumrec.h"

// Qt
#include <QStringList>

// Std
#include <optional>

namespace vuk {

struct AlbumTarget;

// What a save of `target` would replace, each file read once.
struct ReplacedFiles
{
    // The files of the pair that exist but are not album files: a NAME.tp that is not an
    // album record, a NAME.bmp that is not a sheet the open reads (a photo named like the
    // album, a bitmap of the sheet's size whose pixels are damaged), or either when it
    // cannot be read. Saving would replace them, losing a file of another kind, so the save
    // asks first; a missing file, a record or a sheet is replaced without a word, and a
    // folder is left to the writer, which refuses it. The bare names, as text, NAME.bmp
    // first.
    QStringList foreign;
    // The album record that NAME.tp holds, as existingAlbum reads it.
    std::optional<AlbumRec> album;
};

ReplacedFiles replacedAlbumFiles(const AlbumTarget &target);

// The album record that NAME.tp of `target` holds, which a save would replace; nothing when
// the file is missing, cannot be read or is no album record.
std::optional<AlbumRec> existingAlbum(const AlbumTarget &target);

} // namespace vuk
