#include "files/albumreader.h"

// Local
#include "core/albumcodec.h"
#include "core/systemerror.h"
#include "files/albumfolder.h"
#include "files/recordlock.h"
#include "files/sheetfile.h"

// System
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vuk {

namespace {

template <typename Name>
QList<Name> candidatesOf(const Name &recordName, const Name &lower, const Name &upper,
                         const Name &bare)
{
    QList<Name> out;
    const auto last = recordName.lastIndexOf('.');
    if (last >= 0) {
        out.append(recordName.left(last) + lower);
        out.append(recordName.left(last) + upper);
    }
    const auto first = recordName.indexOf('.');
    const Name firstDot = first >= 0 ? recordName.left(first + 1) + bare : bare;
    if (!out.contains(firstDot))
        out.append(firstDot);
    return out;
}

QString cannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("「%1」を読み込めません。%2").arg(path, reason);
}

AlbumRead failure(AlbumRead read, const QString &name, const QString &error)
{
    read.failedName = name;
    read.error = error;
    if (!read.recordRead)
        read.album = {};
    read.sheet = {};
    return read;
}

AlbumRead readAlbumFiles(const AlbumSource &source, FileOps &ops, bool withSheet)
{
    AlbumRead read;
    const QString &recordText = source.recordText;
    AlbumFolder folder;
    if (!folder.open(source.folder, source.folderText)) {
        read.inUse = folder.inUse();
        return failure(read, source.recordNameText, folder.error());
    }
    // The album whose pair the record belongs to: NAME of NAME.tp.
    const qsizetype dot = source.recordName.lastIndexOf('.');
    const QByteArray albumName = dot >= 0 ? source.recordName.left(dot) : source.recordName;
    const qsizetype textDot = source.recordNameText.lastIndexOf(u'.');
    const QString albumText =
        textDot >= 0 ? source.recordNameText.left(textDot) : source.recordNameText;
    read.recovery = recoverAlbum(folder, albumName, albumText, ops);
    if (!read.recovery.error.isEmpty())
        return failure(read, source.recordNameText, read.recovery.error);

    const QByteArray recordFile = read.recovery.resolve(source.recordName);
    if (recordFile.isEmpty())
        return failure(read, source.recordNameText,
                       cannotRead(recordText, systemErrorReason(ENOENT) + QStringLiteral("。")));
    RecordLock lock;
    if (!lock.acquire(folder.pathOf(recordFile), recordText, false)) {
        read.inUse = lock.errorNumber() == RecordLock::InUseError;
        return failure(read, source.recordNameText,
                       read.inUse ? lock.error()
                                  : cannotRead(recordText, systemErrorReason(lock.systemError()) +
                                                               QStringLiteral("。")));
    }
    QByteArray bytes;
    QString error = readOpenFile(lock.fd(), MaxAlbumRecordBytes, true, bytes);
    if (error.isEmpty())
        error = decodeAlbum(bytes, read.album);
    if (!error.isEmpty())
        return failure(read, source.recordNameText, cannotRead(recordText, error));
    read.recordRead = true;
    if (!withSheet)
        return read;

    const QList<QByteArray> names = sheetNameCandidates(source.recordName);
    const QList<QString> texts = sheetNameCandidates(source.recordNameText);
    qsizetype chosen = 0;
    QByteArray sheetFile;
    for (qsizetype i = 0; i < names.size() && sheetFile.isEmpty(); ++i) {
        const QByteArray file = read.recovery.resolve(names[i]);
        if (!file.isEmpty() && folder.holds(file)) {
            chosen = i;
            sheetFile = file;
        }
    }
    const QString sheetName = texts.value(chosen);
    read.sheetText = recordText.left(recordText.size() - source.recordNameText.size()) + sheetName;
    if (sheetFile.isEmpty())
        return failure(
            read, sheetName,
            cannotRead(read.sheetText, systemErrorReason(ENOENT) + QStringLiteral("。")));
    const int fd = ::openat(folder.fd(), sheetFile.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failure(read, sheetName,
                       cannotRead(read.sheetText, systemErrorReason(errno) + QStringLiteral("。")));
    error = readOpenFile(fd, MaxSheetFileBytes, false, bytes);
    ::close(fd);
    SheetDecode sheet;
    if (error.isEmpty()) {
        sheet = decodeSheetBmp(bytes);
        error = sheet.error;
    }
    if (!error.isEmpty())
        return failure(read, sheetName, cannotRead(read.sheetText, error));
    read.sheet = sheet.image;
    return read;
}

} // namespace

QList<QByteArray> sheetNameCandidates(const QByteArray &recordName)
{
    return candidatesOf<QByteArray>(recordName, ".bmp", ".BMP", "bmp");
}

QList<QString> sheetNameCandidates(const QString &recordName)
{
    return candidatesOf<QString>(recordName, QStringLiteral(".bmp"), QStringLiteral(".BMP"),
                                 QStringLiteral("bmp"));
}

AlbumRead readAlbumPair(const AlbumSource &source, FileOps &ops)
{
    return readAlbumFiles(source, ops, true);
}

AlbumRead readAlbumRecord(const AlbumSource &source, FileOps &ops)
{
    return readAlbumFiles(source, ops, false);
}

} // namespace vuk
