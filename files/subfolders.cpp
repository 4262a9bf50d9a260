#include "files/subfolders.h"

// Local
#include "core/naturalcompare.h"
#include "core/systemerror.h"

// Qt
#include <QFile>
#include <QStringDecoder>

// System
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace vuk {

namespace {

bool isFolder(int dirFd, const dirent *entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat st;
    return fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

QString readError(const QString &folder, int error)
{
    return QStringLiteral("フォルダ「%1」を読み込めません（%2）。")
        .arg(folder, systemErrorReason(error));
}

} // namespace

SubfolderListing listSubfolders(const QString &folder)
{
    SubfolderListing listing;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        listing.error = readError(folder, errno);
        return listing;
    }
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0)
                listing.error = readError(folder, errno);
            break;
        }
        if (entry->d_name[0] == '.' || !isFolder(::dirfd(dir), entry))
            continue;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString name = utf8(QByteArrayView(entry->d_name));
        if (!utf8.hasError())
            listing.names.append(name);
    }
    ::closedir(dir);
    if (!listing.ok())
        listing.names.clear();
    std::sort(listing.names.begin(), listing.names.end(),
              [](const QString &a, const QString &b) { return naturalCompare(a, b) < 0; });
    return listing;
}

} // namespace vuk
