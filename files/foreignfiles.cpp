#include "files/foreignfiles.h"

// Local
#include "core/albumcodec.h"
#include "core/joinpath.h"
#include "files/albumfolder.h"
#include "files/albumwriter.h"
#include "files/sheetfile.h"

// System
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vuk {

namespace {

enum class Found
{
    Missing,
    Folder, // the writer refuses it: nothing to ask
    AlbumFile,
    Other,
};

// Reads the start of `path` and asks `isAlbumFile` about it.
template <typename Check> Found inspect(const QByteArray &path, qint64 maxBytes, Check isAlbumFile)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Found::Missing : Found::Other;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return Found::Folder;
    }
    QByteArray bytes;
    const bool read = readOpenFile(fd, maxBytes, true, bytes).isEmpty();
    ::close(fd);
    return read && isAlbumFile(bytes, qint64(info.st_size)) ? Found::AlbumFile : Found::Other;
}

} // namespace

QStringList foreignAlbumFiles(const AlbumTarget &target)
{
    QStringList out;
    // Read whole and decoded, as the open reads it: a bitmap of the sheet's size whose
    // pixels are damaged is no album either.
    const Found sheet = inspect(joinNativePath(target.folder, target.sheetName()),
                                MaxSheetFileBytes, [](const QByteArray &bytes, qint64 size) {
                                    return size <= MaxSheetFileBytes && decodeSheetBmp(bytes).ok();
                                });
    if (sheet == Found::Other)
        out.append(target.nameText + QStringLiteral(".bmp"));
    const Found record = inspect(joinNativePath(target.folder, target.recordName()),
                                 MaxAlbumRecordBytes, [](const QByteArray &bytes, qint64) {
                                     AlbumRec album;
                                     return decodeAlbum(bytes, album).isEmpty();
                                 });
    if (record == Found::Other)
        out.append(target.nameText + QStringLiteral(".tp"));
    return out;
}

} // namespace vuk
