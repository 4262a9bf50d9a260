#pragma once

// Local
#include "core/albumcodec.h"
#include "core/joinpath.h"
#include "files/albumreader.h"
#include "files/albumwriter.h"
#include "files/fileops.h"
#include "files/sheetfile.h"
#include "imaging/thumbnailsheet.h"
#include "tests/files/faultyops.h"
#include "tests/support/childprocess.h"

// Qt
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

// System
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <time.h>

namespace vuk::test {

// The bytes of an album pair: a record of `count` images named after `tag`, and a sheet
// whose used slots are filled with `colour`, so that a record and a sheet tell which pair
// they came from.
struct PairBytes
{
    QByteArray record;
    QByteArray sheet;
};

inline PairBytes pairBytes(const QString &tag, int count, QRgb colour)
{
    AlbumRec album;
    ThumbnailSheet sheet;
    QImage block(ThumbnailSheet::SlotSize, ThumbnailSheet::SlotSize, QImage::Format_RGB32);
    block.fill(colour);
    for (int i = 0; i < count; ++i) {
        album.FileName[i] = QStringLiteral("%1-%2.bmp").arg(tag).arg(i);
        album.ImgSize[i] = {int16_t(100 + i), int16_t(80 + i)};
        album.FilePath[i] = QStringLiteral("/photos/") + album.FileName[i];
        sheet.putThumbnail(i, block);
    }
    album.ImgCount = int16_t(count);
    return {encodeAlbum(album).bytes, encodeSheetBmp(sheet.image())};
}

// The old album and the new one of the tests.
inline const PairBytes &oldPair()
{
    static const PairBytes pair = pairBytes(QStringLiteral("old"), 7, qRgb(200, 0, 0));
    return pair;
}
inline const PairBytes &newPair()
{
    static const PairBytes pair = pairBytes(QStringLiteral("new"), 3, qRgb(0, 0, 200));
    return pair;
}

inline QByteArray fileBytes(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QByteArray out;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    ::close(fd);
    return out;
}

inline QByteArray fileBytes(const QString &path)
{
    return fileBytes(QFile::encodeName(path));
}

inline bool putFile(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

// The names a folder holds, by their bytes, sorted.
inline QList<QByteArray> folderNames(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The temporary files of saves that a folder holds. An album's lock file is none: a killed
// writer leaves it, and the next writer takes it again.
inline QList<QByteArray> tempFiles(const QByteArray &folder)
{
    QList<QByteArray> found;
    for (const QByteArray &name : folderNames(folder))
        if (name.startsWith(".vuk-") && !name.endsWith(".lock"))
            found.append(name);
    return found;
}

// Which album the pair `name` in `folder` is: "old", "new", "none" (neither file), or
// "mixed" for anything else (a torn file, or files of two albums).
inline QString whichPair(const QByteArray &folder, const QByteArray &name)
{
    const QByteArray record = fileBytes(folder + '/' + name + ".tp");
    const QByteArray sheet = fileBytes(folder + '/' + name + ".bmp");
    struct stat info;
    const bool anyFile = ::stat((folder + '/' + name + ".tp").constData(), &info) == 0 ||
                         ::stat((folder + '/' + name + ".bmp").constData(), &info) == 0;
    if (record == oldPair().record && sheet == oldPair().sheet)
        return QStringLiteral("old");
    if (record == newPair().record && sheet == newPair().sheet)
        return QStringLiteral("new");
    return anyFile ? QStringLiteral("mixed") : QStringLiteral("none");
}

inline AlbumTarget targetIn(const QByteArray &folder, const QByteArray &name = "trip")
{
    return {folder, QFile::decodeName(folder), name, QFile::decodeName(name)};
}

inline AlbumSource sourceIn(const QByteArray &folder, const QByteArray &name = "trip")
{
    const QString folderText = QFile::decodeName(folder);
    const QString recordName = QFile::decodeName(name) + QStringLiteral(".tp");
    return {folder, folderText, name + ".tp", recordName, folderText + u'/' + recordName};
}

// The album record at `path` (its own bytes), read as the open reads it.
inline AlbumRead readRecordAt(const QByteArray &path)
{
    const NativePathParts parts = splitNativePath(path);
    const QString folderText = QFile::decodeName(parts.folder);
    const QString nameText = QFile::decodeName(parts.name);
    FileOps ops;
    return readAlbumRecord(
        {parts.folder, folderText, parts.name, nameText, folderText + u'/' + nameText}, ops);
}

// The same into `out`, which is set only on success; the error, empty on success.
inline QString readRecord(const QByteArray &path, AlbumRec &out)
{
    AlbumRead read = readRecordAt(path);
    if (read.ok())
        out = std::move(read.album);
    return read.error;
}

inline QString readRecord(const QString &path, AlbumRec &out)
{
    return readRecord(QFile::encodeName(path), out);
}

// Writes an album pair as the save and vukalbum make do: begin() and commit() in one.
inline WriteStatus writeAlbumPair(const AlbumTarget &target, const QByteArray &record,
                                  const QByteArray &sheet, FileOps &ops)
{
    AlbumWriter writer(target, ops);
    if (WriteStatus status = writer.begin(); !status.ok())
        return status;
    return writer.commit(record, sheet);
}

// Writes `pair` as the album `name` of `folder` with the system's own operations.
inline bool writePair(const QByteArray &folder, const PairBytes &pair,
                      const QByteArray &name = "trip")
{
    FileOps ops;
    return writeAlbumPair(targetIn(folder, name), pair.record, pair.sheet, ops).ok();
}

} // namespace vuk::test

namespace vuk::test {

// Which album a pair read back is, by its record and its sheet: "old", "new" or "mixed".
inline QString whichRead(const AlbumRead &read)
{
    if (!read.ok())
        return QStringLiteral("failed");
    const QString tag = read.album.FileName[0].section(u'-', 0, 0);
    const QRgb colour = read.sheet.pixel(5, 5);
    if (tag == QStringLiteral("old") && colour == qRgb(200, 0, 0))
        return tag;
    if (tag == QStringLiteral("new") && colour == qRgb(0, 0, 200))
        return tag;
    return QStringLiteral("mixed");
}

// Runs `work` where `folder` may not be written: as root (CI and these machines), which
// writes into any folder, in a child that has dropped its privileges to nobody, the folder
// left readable; as another user in this process, the folder made read-only meanwhile.
// Returns what `work` returns. `work` must not need threads of Qt's: a forked child has none.
template <typename Work> int withoutWriteAccess(const QByteArray &folder, Work work)
{
    if (::geteuid() != 0) {
        ::chmod(folder.constData(), 0555);
        const int result = work();
        ::chmod(folder.constData(), 0755);
        return result;
    }
    ::chmod(folder.constData(), 0755);
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(becomeNobody() ? work() : 125);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}

} // namespace vuk::test

namespace vuk::test {

inline void sleepMicroseconds(long us)
{
    const timespec pause{us / 1000000, (us % 1000000) * 1000};
    ::nanosleep(&pause, nullptr);
}

// A sandbox for hundreds of saves. A kill or a failing call acts on the process, not on the
// disk: a tmpfs, where syncs cost nothing, keeps such tests short and lets random kills land
// in every part of a save. The usual temporary folder where there is none.
inline std::unique_ptr<QTemporaryDir> fastSandbox()
{
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
        auto shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/vuk-test-XXXXXX"));
        if (shm->isValid())
            return shm;
    }
    return std::make_unique<QTemporaryDir>();
}

// Gives every regular file of `folder` a new inode, as mounting a FAT or exFAT drive again
// does: each is copied, with its mode, owner and times, and the copy renamed over it (files
// that were hard links of each other are so no longer).
inline bool renumberFiles(const QByteArray &folder)
{
    for (const QByteArray &name : folderNames(folder)) {
        const QByteArray path = folder + '/' + name;
        const QByteArray copy = folder + "/.renumbered";
        struct stat info;
        if (::lstat(path.constData(), &info) != 0)
            return false;
        if (!S_ISREG(info.st_mode))
            continue;
        const timespec times[2] = {info.st_atim, info.st_mtim};
        if (!putFile(copy, fileBytes(path)) || ::chmod(copy.constData(), info.st_mode & 07777) ||
            ::lchown(copy.constData(), info.st_uid, info.st_gid) ||
            ::utimensat(AT_FDCWD, copy.constData(), times, 0) ||
            ::rename(copy.constData(), path.constData()))
            return false;
    }
    return true;
}

// Leaves the album `name` of `folder` as the old pair (`oldAlbum`) or as none.
inline bool resetPair(const QByteArray &folder, bool oldAlbum, const QByteArray &name = "trip")
{
    for (const char *ending : {".tp", ".bmp"})
        ::unlink((folder + '/' + name + ending).constData());
    return !oldAlbum || writePair(folder, oldPair(), name);
}

// Saves the new pair over the old one as the album "trip" of `folder` and ends the writer
// after its first rename, trying each of its operations in turn in a child: the new sheet
// stands beside the old record, the intent file beside them. Whatever else the folder held
// is removed before each try. False where no try stopped there.
inline bool stopSaveBetweenTheRenames(const QByteArray &folder)
{
    for (int at = 1; at < 100; ++at) {
        for (const QByteArray &name : folderNames(folder))
            ::unlink((folder + '/' + name).constData());
        if (!writePair(folder, oldPair()))
            return false;
        inChild([&] {
            FaultyOps ops(at, 0);
            writeAlbumPair(targetIn(folder), newPair().record, newPair().sheet, ops);
            return 0;
        });
        if (fileBytes(folder + "/trip.bmp") == newPair().sheet &&
            fileBytes(folder + "/trip.tp") == oldPair().record)
            return true;
    }
    return false;
}

} // namespace vuk::test
