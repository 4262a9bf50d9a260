/*
 * Holds one folder open by descriptor and looks names up through it; open() must succeed before
 * holds() or names() can find anything.
 */
#include "files/albumfolder.h"

// Local
#include "core/joinpath.h"
#include "core/systemerror.h"

// System
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vuk {

bool AlbumFolder::open(const QByteArray &folder, const QString &folderText)
{
    m_text = folderText;
    m_fd.reset(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (m_fd)
        return true;
    m_error = QStringLiteral("アルバムのフォルダ「%1」を開けません。%2。")
                  .arg(folderText, systemErrorReason(errno));
    return false;
}

QString AlbumFolder::textOf(const QString &nameText) const
{
    return joinPath(m_text, nameText);
}

bool AlbumFolder::holds(const QByteArray &name, struct stat *info) const
{
    struct stat own;
    // False covers a lookup that failed for any cause, not just a missing name.
    return ::fstatat(fd(), name.constData(), info ? info : &own, AT_SYMLINK_NOFOLLOW) == 0;
}

QList<QByteArray> AlbumFolder::names(int &error) const
{
    QList<QByteArray> out;
    error = 0;
    // Closing a directory stream closes its descriptor, so the stream gets a duplicate and `m_fd`
    // stays open. The two share one read position, hence the rewind below: without it a second
    // listing would start at the end.
    UniqueFd copy(::dup(fd()));
    if (!copy) {
        error = errno;
        return out;
    }
    const UniqueDir dir(::fdopendir(copy.get()));
    if (!dir) {
        error = errno;
        return out;
    }
    copy.release(); // the stream owns it now
    ::rewinddir(dir.get());
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared first, tells
        // them apart.
        errno = 0;
        const dirent *entry = ::readdir(dir.get());
        if (!entry) {
            error = errno;
            break;
        }
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            out.append(name);
    }
    if (error != 0)
        out.clear();
    return out;
}

} // namespace vuk
