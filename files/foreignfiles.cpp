#include "files/foreignfiles.h"

// Local
#include "core/albumcodec.h"
#include "core/joinpath.h"
#include "files/albumwriter.h"
#include "files/sheetfile.h"
#include "imaging/safefile.h"

// System
#include <cerrno>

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
    SafeFile file;
    if (!file.open(path)) {
        if (file.problem() == SafeFile::Problem::Folder)
            return Found::Folder;
        return file.systemError() == ENOENT ? Found::Missing : Found::Other;
    }
    const QByteArray bytes = file.readPrefix(maxBytes);
    return file.problem() == SafeFile::Problem::None && isAlbumFile(bytes, file.size())
               ? Found::AlbumFile
               : Found::Other;
}

// What NAME.tp of `target` is; `album` gets its record when it is one.
Found inspectRecord(const AlbumTarget &target, AlbumRec &album)
{
    return inspect(
        joinNativePath(target.folder, target.recordName()), MaxAlbumRecordBytes,
        [&album](const QByteArray &bytes, qint64) { return decodeAlbum(bytes, album).isEmpty(); });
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
    AlbumRec album;
    if (inspectRecord(target, album) == Found::Other)
        out.append(target.nameText + QStringLiteral(".tp"));
    return out;
}

std::optional<AlbumRec> existingAlbum(const AlbumTarget &target)
{
    AlbumRec album;
    if (inspectRecord(target, album) != Found::AlbumFile)
        return std::nullopt;
    return album;
}

} // namespace vuk
