#pragma once

// Local
#include "files/albumreader.h"

// Qt
#include <QByteArray>
#include <QString>

namespace vuk::cli {

// Reads the album whose record is the argument `path` (its own bytes) as the window's open
// does, the sheet too when `withSheet`. What finishing an interrupted save did first is
// said on standard error after "vukalbum COMMAND: ". Messages name files as the terminal can
// show them.
AlbumRead readAlbumArgument(const QByteArray &path, bool withSheet, const char *command);

// A line on standard error after "vukalbum COMMAND: ".
void sayError(const char *command, const QString &message);

} // namespace vuk::cli
