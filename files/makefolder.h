#pragma once

#include <QString>

namespace vuk {

// Creates the folder `name` inside `folder`, joined the program's way (joinPath). Refuses an
// empty name and one holding "/", which would reach into other folders. Returns the
// Japanese message for the user, empty on success.
QString makeFolder(const QString &folder, const QString &name);

} // namespace vuk
