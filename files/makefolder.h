#pragma once

#include <QByteArray>
#include <QString>

namespace vuk {

// Creates the folder `name` inside the folder whose path is the bytes `folder` (which need
// not be UTF-8), joined the program's way (joinPath); `folderText` names the folder in the
// message. Refuses an empty name and one holding "/", which would reach into other folders.
// Returns the Japanese message for the user, empty on success.
QString makeFolder(const QByteArray &folder, const QString &folderText, const QString &name);

} // namespace vuk
