#pragma once

// Local
#include "core/albumrec.h"

// Qt
#include <QString>

namespace vuk {

// Reads the album record from the file at `path`, opened read-only and never created.
// All or nothing: on an error `out` keeps what it held and the message, in Japanese,
// names the file. Returns an empty string on success.
[[nodiscard]] QString readAlbumFile(const QString &path, AlbumRec &out);

} // namespace vuk
