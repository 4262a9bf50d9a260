/*
 * Saves the album in memory through a single AlbumWriter, whose begin() has to succeed before
 * either step below may use it. Page work files go first, one by one, so a failure there returns
 * before the record and sheet are touched, while pages already moved stay moved. The state in
 * Sengen that tells of a finished save changes only after the pair's commit succeeds.
 */
#include "files/albumsave.h"

// Local
#include "core/albumcodec.h"
#include "core/joinpath.h"
#include "core/sengen.h"
#include "core/systemerror.h"
#include "files/fileops.h"
#include "files/samefile.h"
#include "files/sheetfile.h"
#include "imaging/safefile.h"
#include "imaging/thumbnailsheet.h"

// Qt
#include <QScopeGuard>

// System
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace vuk {

namespace {

WriteStatus movePageFiles(Sengen &s, AlbumWriter &writer, const AlbumTarget &target, FileOps &ops)
{
    // The bound is inclusive: with ImgIdx 2, files 0, 1 and 2 are tried. A missing one is skipped,
    // so a save repeated after a failure carries on with those still here.
    for (int i = 0; i <= s.ImgIdx; ++i) {
        const QByteArray work = pageWorkFileName(i);
        // A plain file only: a link, a FIFO or a folder of that name is no page work file.
        SafeFile source;
        const bool found = source.openAt(AT_FDCWD, work, SafeFile::Links::Refuse);
        if (!found)
            continue;
        s.TmpName = QString::fromLatin1(pageFileName(i));
        const WriteStatus copied =
            writer.replaceWithCopy(pageFileName(i), joinPath(target.folderText, s.TmpName), source);
        if (!copied.ok())
            return copied;
        // Only the file copied goes: a name that another file took meanwhile stays.
        struct stat named;
        // On a mismatch the copy made stays in the album's folder and the loop goes on.
        if (::fstatat(AT_FDCWD, work.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !sameFile(named, source.status()))
            continue;
        if (ops.unlinkAt(AT_FDCWD, work.constData()) != 0)
            return {QStringLiteral("「%1」を削除できません。%2。")
                        .arg(QString::fromLatin1(work), writeErrorReason(errno))};
    }
    return {};
}

} // namespace

QByteArray pageFileName(int i)
{
    return (i > 0 && i < 10 ? "img0" : "img") + QByteArray::number(i) + ".img";
}

QByteArray pageWorkFileName(int i)
{
    return "vuko" + QByteArray::number(i) + ".vuk";
}

WriteStatus saveAlbum(Sengen &s, const ThumbnailSheet &sheet, const AlbumTarget &target,
                      FileOps &ops, const LockWait &wait, Recovery *recovery)
{
    s.TmpName = target.sheetText();
    AlbumWriter writer(target, ops, wait);
    // Runs on every return, a failed begin() included; declared after `writer`, it fires while the
    // writer still exists.
    const auto tellRecovery = qScopeGuard([&] {
        if (recovery)
            *recovery = writer.recovery();
    });
    if (WriteStatus status = writer.begin(); !status.ok())
        return status;
    if (s.SheetSaved == 1)
        if (WriteStatus status = movePageFiles(s, writer, target, ops); !status.ok())
            return status;

    // Counted in a copy, so that a failed encode or commit leaves the count in `s.Album` alone.
    AlbumRec album = s.Album;
    album.ImgCount = s.ImgIdx;
    const EncodedAlbum record = encodeAlbum(album);
    if (!record.ok())
        return {
            QStringLiteral("「%1」を書き込めません。%2").arg(target.recordText(), record.error)};
    s.AlbumPath = target.recordText();
    WriteStatus status = writer.commit(record.bytes, encodeSheetBmp(sheet.image()));
    if (status.ok()) {
        s.SheetSaved = 1;
        s.Album.ImgCount = s.ImgIdx;
        // The file now holds the album on screen, as a reader of it decodes it.
        ShownAlbumFile saved{joinNativePath(target.folder, target.recordName()), {}};
        // Dropped before the append, which keeps one entry per path; if the decode below fails, no
        // outdated record remains for this path.
        s.shownAlbumFiles.removeIf(
            [&saved](const ShownAlbumFile &file) { return file.recordPath == saved.recordPath; });
        if (decodeAlbum(record.bytes, saved.record).isEmpty())
            s.shownAlbumFiles.append(std::move(saved));
    }
    return status;
}

} // namespace vuk
