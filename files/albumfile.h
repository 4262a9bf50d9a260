#pragma once

// Local
#include "core/albumrec.h"

// Qt
#include <QByteArray>
#include <QString>

namespace vuk {

// Reads the album record from the file at `path`, opened read-only and never created.
// All or nothing: on an error `out` keeps what it held and the message, in Japanese,
// names the file. Returns an empty string on success.
[[nodiscard]] QString readAlbumFile(const QString &path, AlbumRec &out);
// The same for the file whose path is the bytes `nativePath`, which need not be UTF-8;
// `pathText` names it in the message.
[[nodiscard]] QString readAlbumFile(const QByteArray &nativePath, const QString &pathText,
                                    AlbumRec &out);

} // namespace vuk
