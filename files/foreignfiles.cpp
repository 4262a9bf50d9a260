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

// How much of a file decides whether it is an album file.
enum class Read
{
    Prefix, // its first maxBytes
    Whole,  // all of it: one longer than maxBytes is none, and is not read
};

// Reads `path` as `read` says and asks `isAlbumFile` about its bytes.
template <typename Check>
Found inspect(const QByteArray &path, qint64 maxBytes, Read read, Check isAlbumFile)
{
    SafeFile file;
    if (!file.open(path)) {
        if (file.problem() == SafeFile::Problem::Folder)
            return Found::Folder;
        return file.systemError() == ENOENT ? Found::Missing : Found::Other;
    }
    if (read == Read::Whole && file.size() > maxBytes)
        return Found::Other;
    const QByteArray bytes = file.readPrefix(maxBytes);
    return file.problem() == SafeFile::Problem::None && isAlbumFile(bytes) ? Found::AlbumFile
                                                                           : Found::Other;
}

// What NAME.tp of `target` is; `album` gets its record when it is one.
Found inspectRecord(const AlbumTarget &target, AlbumRec &album)
{
    return inspect(
        joinNativePath(target.folder, target.recordName()), MaxAlbumRecordBytes, Read::Prefix,
        [&album](const QByteArray &bytes) { return decodeAlbum(bytes, album).isEmpty(); });
}

} // namespace

ReplacedFiles replacedAlbumFiles(const AlbumTarget &target)
{
    ReplacedFiles out;
    // Read whole and decoded, as the open reads it: a bitmap of the sheet's size whose
    // pixels are damaged is no album either.
    const Found sheet =
        inspect(joinNativePath(target.folder, target.sheetName()), MaxSheetFileBytes, Read::Whole,
                [](const QByteArray &bytes) { return decodeSheetBmp(bytes).ok(); });
    if (sheet == Found::Other)
        out.foreign.append(target.nameText + QStringLiteral(".bmp"));
    AlbumRec album;
    switch (inspectRecord(target, album)) {
    case Found::AlbumFile:
        out.album = std::move(album);
        break;
    case Found::Other:
        out.foreign.append(target.nameText + QStringLiteral(".tp"));
        break;
    case Found::Missing:
    case Found::Folder:
        break;
    }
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
