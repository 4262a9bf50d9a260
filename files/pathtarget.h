#pragma once

// Qt
#include <QByteArray>
#include <QString>

namespace vuk {

// What a path handed to VukImg from outside (the program's argument, a drop on the main
// window) names, looked up on the disk: an album to open, a folder whose images to import,
// or neither.
struct PathTarget
{
    enum class Kind
    {
        Album,
        Folder,
        Unusable,
    };

    Kind kind = Kind::Unusable;
    // Album: the real path of the record's folder and the record's name as given. Folder:
    // the folder's real path, and no name.
    QByteArray folder;
    QByteArray name;
    // Unusable: names the path and says what VukImg opens.
    QString message;
};

// An album is a regular file, or a link to one, whose name ends in ".tp" in any case: the
// files that the dialog's Open lists. A folder, or a link to one, is a folder. Anything else
// is refused: a path that names nothing (a NUL byte among its bytes too) or cannot be
// looked up, other files (images, text), devices, pipes and sockets. Only looked up (stat),
// never opened, so that a pipe or a device cannot block. Messages name the path as given,
// safe to show (terminalName).
PathTarget pathTarget(const QByteArray &path);

// The refusal of `count` paths at once (two or more): none of them is opened.
QString tooManyPathsMessage(qsizetype count);

// A folder given from outside that holds no image to import (`folder` its real path).
QString noImagesMessage(const QByteArray &folder);

} // namespace vuk
