#include "files/albumsave.h"

// Local
#include "core/albumcodec.h"
#include "core/joinpath.h"
#include "core/sengen.h"
#include "core/systemerror.h"
#include "files/fileops.h"
#include "files/sheetfile.h"
#include "imaging/thumbnailsheet.h"

// System
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vuk {

namespace {

// The page work file's descriptor when the current folder holds it as a regular file;
// -1 otherwise.
int openWorkFile(const QByteArray &name)
{
    const int fd = ::openat(AT_FDCWD, name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

WriteStatus movePageFiles(Sengen &s, AlbumWriter &writer, const AlbumTarget &target, FileOps &ops)
{
    for (int i = 0; i <= s.ImgIdx; ++i) {
        const QByteArray work = pageWorkFileName(i);
        const int source = openWorkFile(work);
        if (source < 0)
            continue;
        s.TmpName = QString::fromLatin1(pageFileName(i));
        const WriteStatus copied =
            writer.replaceWithCopy(pageFileName(i), joinPath(target.folderText, s.TmpName), source);
        ::close(source);
        if (!copied.ok())
            return copied;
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
                      FileOps &ops)
{
    s.TmpName = target.sheetText();
    AlbumWriter writer(target, ops);
    if (WriteStatus status = writer.begin(); !status.ok())
        return status;
    if (s.SheetSaved == 1)
        if (WriteStatus status = movePageFiles(s, writer, target, ops); !status.ok())
            return status;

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
    }
    return status;
}

} // namespace vuk
