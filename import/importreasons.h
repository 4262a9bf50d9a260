#pragma once

// Qt
#include <QString>

namespace vuk {

// Why the folder import leaves a file or a folder out, in the words that both the window
// and vukalbum use.

// A matching file whose name no encoding gives back exactly: the record could not name it.
QString unnamableFileReason();
// The window's note before an import, above the list of such files.
QString unnamableFilesMessage();
// A folder whose path has a component without text (neither UTF-8 nor code page 932): none
// of its images could be recorded. `shownFolder` names it, escaped where it has no text.
QString unrecordableFolderMessage(const QString &shownFolder);

} // namespace vuk
