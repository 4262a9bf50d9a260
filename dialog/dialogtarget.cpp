/*
 * Turns what the dialog shows back into the bytes that file operations need, for folder and name.
 */
#include "dialog/dialogtarget.h"

// Local
#include "dialog/dialog.h"
#include "dialog/dirlist.h"
#include "dialog/filelist.h"

// Qt
#include <QFile>
#include <QLineEdit>

namespace vuk {

QByteArray dialogFolderBytes(const DiaLog &dialog)
{
    return dialog.Dir1()->nativePath();
}

QByteArray dialogNameBytes(const DiaLog &dialog)
{
    const QString name = dialog.Text1()->text();
    // The first entry whose shown name matches exactly, case included, wins.
    for (const FolderEntry &entry : dialog.File1()->entries())
        if (entry.name == name)
            return entry.nativeName;
    return QFile::encodeName(name);
}

} // namespace vuk
