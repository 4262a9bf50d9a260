/*
 * Lists a folder in one pass of readdir with the cheap tests first: the leading dot, then the
 * caller's filter, then the entry's kind. A failure to open or to read on comes back as a message
 * in the result, so a caller checks ok() before it trusts an empty list.
 */
#include "core/folderread.h"

// Local
#include "core/systemerror.h"
#include "core/uniquefd.h"

// System
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace vuk {

namespace {

// stat, not lstat, where readdir cannot tell: a link counts as what it points to.
bool isOfKind(int dirFd, const dirent *entry, FolderRead::Kind kind)
{
    const unsigned char type = kind == FolderRead::Kind::Files ? DT_REG : DT_DIR;
    if (entry->d_type == type)
        return true;
    // The type readdir reports settles most entries without a stat; a link or an unknown type goes
    // on to fstatat, whose flags of 0 follow links.
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat st;
    if (fstatat(dirFd, entry->d_name, &st, 0) != 0)
        return false;
    return kind == FolderRead::Kind::Files ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode);
}

QString readError(const QString &folder, int error)
{
    // The two-argument arg fills both places at once, so a folder name that contains "%2" stays as
    // it is.
    return QStringLiteral("フォルダ「%1」を読み込めません（%2）。")
        .arg(folder, systemErrorReason(error));
}

} // namespace

FolderRead readFolder(const QByteArray &folder, const QString &folderText, FolderRead::Kind kind,
                      const std::function<bool(const QByteArray &name)> &wanted)
{
    FolderRead read;
    const UniqueDir dir(::opendir(folder.constData()));
    if (!dir) {
        read.error = readError(folderText, errno);
        return read;
    }
    for (;;) {
        // readdir returns null both at the end and on failure and leaves errno alone at the end.
        // Without this reset, the errno of a dangling link's failed fstatat would pass for a read
        // error.
        errno = 0;
        const dirent *entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                read.error = readError(folderText, errno);
            break;
        }
        const QByteArray name(entry->d_name);
        if (name.startsWith('.') || (wanted && !wanted(name)))
            continue;
        if (isOfKind(::dirfd(dir.get()), entry, kind))
            read.names.append(name);
    }
    // A read that fails halfway drops the names gathered so far, so no caller takes part of a
    // folder for the whole.
    if (!read.ok())
        read.names.clear();
    return read;
}

} // namespace vuk
