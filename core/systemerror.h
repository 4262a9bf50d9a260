#pragma once

#include <QString>

namespace vuk {

// A file system error number as a short Japanese reason for the user's messages: every
// number that opening, reading, writing, syncing, renaming, linking, removing, making or
// listing a folder, locking or resolving a path can give has its own; any other is named
// by its number.
QString systemErrorReason(int error);

// The same for an error met while writing a file (a write, fsync, close, rename, link or
// unlink): an input/output error then means that the drive could not be written, not read.
QString writeErrorReason(int error);

// Whether `error` says that a file or folder may not be changed: no permission, or a drive
// mounted read-only.
bool isPermissionError(int error);

} // namespace vuk
