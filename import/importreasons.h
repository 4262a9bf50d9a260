#pragma once

// Qt
#include <QString>

namespace vuk {

// The words of the folder import that the window, the album's open and vukalbum share:
// why it leaves a file or a folder out, and what it says when it is done.

// A matching file whose name no encoding gives back exactly: the record could not name it.
QString unnamableFileReason();
// The window's note before an import, above the list of such files.
QString unnamableFilesMessage();
// A folder whose path has a component without text (neither UTF-8 nor code page 932): none
// of its images could be recorded. `shownFolder` names it, escaped where it has no text.
QString unrecordableFolderMessage(const QString &shownFolder);

// The text at the end of an import or an open of `count` images: "20枚の画像取り込み終了".
QString importDoneText(int count);
// What an import of a folder that held more images than it takes says beside that text:
// "150 枚のうち 100 枚を取り込みました", `found` the images of the folder and `imported` those
// that the album holds.
QString importLimitText(int found, int imported);

} // namespace vuk
