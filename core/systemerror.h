#pragma once

#include <QString>

namespace vuk {

// A file system error number as a short Japanese reason for the user's messages: every
// number that opening, reading, writing, syncing, renaming, linking, removing, making or
// listing a folder, locking or resolving a path can give has its own; any other is named
// by its number.
QString systemErrorReason(int error);

} // namespace vuk
