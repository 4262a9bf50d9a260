/*
 * Replaces an album's files so that the record and the sheet change together. begin() checks the
 * name, locks folder and record and settles an earlier save; only then may replaceWithCopy() and
 * commit() run. Both build new files through stage() and move them into place by rename, while
 * m_created lists the temporaries that removeCreated() deletes on failure or destruction. Once
 * commit() has a failed rename, that list is abandoned and rollBack() works from the journal
 * instead. stage() and keepOld() hand back an errno value, which cannotWrite() turns into the
 * message.
 */
#include "files/albumwriter.h"

// Local
#include "core/joinpath.h"
#include "core/systemerror.h"
#include "files/albumtemp.h"
#include "files/commitjournal.h"
#include "files/fileops.h"

// System
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Std
#include <algorithm>

namespace vuk {

namespace {

constexpr int CreateAttempts = 100;
constexpr qsizetype CopyChunk = 256 * 1024;

// Errors of a link on a file system that has no hard links (vfat, exFAT), or that refuses
// one to a file of another user (protected_hardlinks): a copy serves instead.
bool linksRefused(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS;
}

} // namespace

QString AlbumTarget::recordText() const
{
    return joinPath(folderText, nameText + QStringLiteral(".tp"));
}

QString AlbumTarget::sheetText() const
{
    return joinPath(folderText, nameText + QStringLiteral(".bmp"));
}

QString albumNameProblem(const AlbumTarget &target)
{
    if (target.name.isEmpty())
        return QStringLiteral("アルバムの名前を入力してください。");
    if (target.name.contains('/'))
        return QStringLiteral("アルバムの名前に「/」は使えません。");
    if (target.name.contains('\0'))
        return QStringLiteral("アルバムの名前に使えない文字があります。");
    // pathconf gives -1 on an error or when there is no fixed limit; NAME_MAX then serves.
    long limit = ::pathconf(target.folder.constData(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;
    // The sheet's name is the longer of the pair, so testing it covers both: with a limit of 255
    // bytes, a name of 251 passes (251 + 4) and one of 252 does not.
    if (target.sheetName().size() > limit)
        return QStringLiteral("アルバムの名前が長すぎます。「%1.bmp」は %2 バイトで、このドライブ"
                              "の名前は %3 バイトまでです。")
            .arg(target.nameText)
            .arg(target.sheetName().size())
            .arg(limit);
    return {};
}

QString albumFolderProblem(const QByteArray &folder, const QString &folderText)
{
    struct stat info;
    int error = 0;
    if (::stat(folder.constData(), &info) != 0)
        error = errno;
    else if (!S_ISDIR(info.st_mode))
        error = ENOTDIR;
    else if (::access(folder.constData(), W_OK | X_OK) != 0)
        error = errno;
    if (error == 0)
        return {};
    return QStringLiteral("アルバムのフォルダ「%1」に書き込めません。%2。")
        .arg(folderText, systemErrorReason(error));
}

AlbumWriter::AlbumWriter(AlbumTarget target, FileOps &ops) : m_target(std::move(target)), m_ops(ops)
{
}

AlbumWriter::~AlbumWriter()
{
    removeCreated();
}

QString AlbumWriter::cannotWrite(const QString &fileText, int error) const
{
    return QStringLiteral("「%1」を書き込めません。%2。").arg(fileText, writeErrorReason(error));
}

WriteStatus AlbumWriter::begin()
{
    if (const QString problem = albumNameProblem(m_target); !problem.isEmpty())
        return {problem};
    if (!m_folder.open(m_target.folder, m_target.folderText))
        return {m_folder.error(), m_folder.inUse()};
    // A folder in a target's place would fail the commit only after its first rename.
    for (const QByteArray &target : {m_target.sheetName(), m_target.recordName()}) {
        struct stat info;
        if (m_folder.holds(target, &info) && S_ISDIR(info.st_mode))
            return {QStringLiteral("「%1」はフォルダなので書き込めません。")
                        .arg(target == m_target.sheetName() ? m_target.sheetText()
                                                            : m_target.recordText())};
    }
    // The record is locked before recovery, which may change the pair. When there is no record yet
    // there is nothing to lock, and the folder's lock alone keeps other writers out.
    if (m_folder.holds(m_target.recordName())) {
        const QByteArray record = m_folder.pathOf(m_target.recordName());
        bool locked = m_recordLock.acquire(record, m_target.recordText(), true);
        // A record that may not be opened for writing is still replaced by the rename; a
        // read lock then keeps out a holder that writes it.
        if (!locked && m_recordLock.errorNumber() == 0 && m_recordLock.systemError() == EACCES)
            locked = m_recordLock.acquire(record, m_target.recordText(), false);
        // ENOENT: a symbolic link that names no file, which the rename replaces.
        if (!locked && m_recordLock.systemError() != ENOENT)
            return {m_recordLock.error(), m_recordLock.errorNumber() == RecordLock::InUseError};
    }
    m_recovery = recoverAlbum(m_folder, m_target.name, m_target.nameText, m_ops);
    if (!m_recovery.error.isEmpty())
        return {m_recovery.error};
    if (m_recovery.readOnly)
        return {cannotWrite(m_target.recordText(), EACCES)};
    m_begun = true;
    return {};
}

int AlbumWriter::create(const QByteArray &name)
{
    // O_EXCL makes the call fail with EEXIST rather than open a file that is already there, so
    // m_created lists only files this writer made.
    const int fd = m_ops.openAt(m_folder.fd(), name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0)
        m_created.append(name);
    return fd;
}

bool AlbumWriter::writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = m_ops.write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes no bytes sets no errno, so one is supplied for the callers, which
            // report errno.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool AlbumWriter::copyAll(int source, int fd)
{
    QByteArray chunk(CopyChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(source, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!writeAll(fd, chunk.constData(), n))
            return false;
    }
}

int AlbumWriter::stage(AlbumTempKind kind, const QByteArray &modeOf,
                       const std::function<bool(int fd)> &fill, Staged &out)
{
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < CreateAttempts; ++attempt) {
        out.name = albumTempName(m_target.name, kind);
        fd = create(out.name);
        // Only a name clash is worth another try; any other error ends the loop at once.
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    struct stat info;
    if (::fstat(fd, &info) == 0)
        out.inode = uint64_t(info.st_ino);
    // A replaced file keeps its permissions.
    struct stat old;
    if (!modeOf.isEmpty() && ::fstatat(m_folder.fd(), modeOf.constData(), &old, 0) == 0 &&
        S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);

    bool done = fill(fd) && m_ops.fsync(fd) == 0;
    // Saved before close(), which may overwrite errno. The value counts only when done is false.
    int error = errno;
    if (m_ops.close(fd) != 0 && done) {
        done = false;
        error = errno;
    }
    return done ? 0 : error;
}

int AlbumWriter::keepOld(const QByteArray &target, QByteArray &backup)
{
    // With no old file, backup stays empty, which the journal records as having none.
    if (!m_folder.holds(target))
        return 0;
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        backup = albumTempName(m_target.name, AlbumTempKind::Data);
        if (m_ops.linkAt(m_folder.fd(), target.constData(), backup.constData()) == 0) {
            m_created.append(backup);
            return 0;
        }
        if (errno != EEXIST)
            break;
    }
    // Reached only after a failed link. A run of 100 clashes leaves errno at EEXIST, which is
    // returned here and not answered by a copy.
    if (!linksRefused(errno))
        return errno;
    const int source =
        m_ops.openAt(m_folder.fd(), target.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (source < 0)
        return errno;
    Staged copy;
    // Passing target as modeOf gives the backup the old file's permissions, as a hard link would
    // have.
    const int error = stage(
        AlbumTempKind::Data, target, [&](int fd) { return copyAll(source, fd); }, copy);
    ::close(source);
    backup = copy.name;
    return error;
}

void AlbumWriter::removeCreated()
{
    // The intent file first: without it what is left are plain temporaries of the album.
    std::stable_partition(m_created.begin(), m_created.end(), [this](const QByteArray &name) {
        return albumTempKind(name, m_target.name) == AlbumTempKind::Intent;
    });
    // Results are ignored: a temporary that stays is recognised by its name and removed by the
    // next reader or writer of the album.
    for (const QByteArray &name : std::as_const(m_created))
        m_ops.unlinkAt(m_folder.fd(), name.constData());
    m_created.clear();
}

WriteStatus AlbumWriter::replaceWithCopy(const QByteArray &fileName, const QString &fileText,
                                         int source)
{
    Q_ASSERT(m_begun);
    Staged copy;
    int error = stage(
        AlbumTempKind::Data, fileName, [&](int fd) { return copyAll(source, fd); }, copy);
    if (error == 0 &&
        m_ops.renameAt(m_folder.fd(), copy.name.constData(), fileName.constData()) != 0)
        error = errno;
    if (error != 0) {
        removeCreated();
        return {cannotWrite(fileText, error)};
    }
    // The rename used up this name, so cleanup must no longer list it. Files replaced by earlier
    // calls stay replaced if a later one fails.
    m_created.removeAll(copy.name);
    // From here the new file is already in place; an error tells only that the change may not
    // survive a crash.
    if (m_ops.fsync(m_folder.fd()) != 0)
        return {cannotWrite(m_folder.text(), errno)};
    return {};
}

WriteStatus AlbumWriter::commit(const QByteArray &record, const QByteArray &sheet)
{
    Q_ASSERT(m_begun);
    struct File
    {
        QByteArray target;
        QString text;
        // Refers to the caller's buffer, which is valid because files does not outlive commit().
        const QByteArray &bytes;
        Staged staged;
        QByteArray backup;
    };
    // The sheet first, the record second; the journal makes the order of no consequence.
    File files[] = {{m_target.sheetName(), m_target.sheetText(), sheet, {}, {}},
                    {m_target.recordName(), m_target.recordText(), record, {}, {}}};

    // Both new files are written and synced before a target is touched, so a full disk is met
    // while removeCreated() alone can still undo the work.
    for (File &f : files) {
        const int error = stage(
            AlbumTempKind::Data, f.target,
            [&](int fd) { return writeAll(fd, f.bytes.constData(), f.bytes.size()); }, f.staged);
        if (error != 0) {
            removeCreated();
            return {cannotWrite(f.text, error)};
        }
    }
    QList<JournalEntry> entries;
    for (File &f : files) {
        if (const int error = keepOld(f.target, f.backup)) {
            removeCreated();
            return {cannotWrite(f.text, error)};
        }
        entries.append({f.target, f.staged.name, f.staged.inode, f.backup});
    }
    const QByteArray journal = encodeJournal(entries);
    Staged staged;
    int error = stage(
        AlbumTempKind::Intent, {},
        [&](int fd) { return writeAll(fd, journal.constData(), journal.size()); }, staged);
    const QByteArray intent = staged.name;
    // Makes the names of the staged files, the backups and the intent durable before the first
    // rename; otherwise a crash could leave a renamed target with no journal to find.
    if (error == 0 && m_ops.fsync(m_folder.fd()) != 0)
        error = errno;
    if (error != 0) {
        removeCreated();
        return {cannotWrite(m_target.recordText(), error)};
    }

    // From the first rename on, a failure is rolled back through the journal.
    for (const File &f : files)
        if (m_ops.renameAt(m_folder.fd(), f.staged.name.constData(), f.target.constData()) != 0)
            return rollBack(cannotWrite(f.text, errno), intent);
    // The renames count as committed only once the folder is synced, so a failure here still goes
    // back to the old pair.
    if (m_ops.fsync(m_folder.fd()) != 0)
        return rollBack(cannotWrite(m_folder.text(), errno), intent);

    // Committed. What is left is tidying: a file that stays is removed by the next reader or
    // writer, and an intent file found again completes nothing more.
    m_created.clear();
    // The intent goes before the backups it lists, so that a stop between the two steps leaves
    // plain temporaries and not a journal naming files already gone.
    m_ops.unlinkAt(m_folder.fd(), intent.constData());
    for (const File &f : files)
        if (!f.backup.isEmpty())
            m_ops.unlinkAt(m_folder.fd(), f.backup.constData());
    m_ops.fsync(m_folder.fd());
    return {};
}

WriteStatus AlbumWriter::rollBack(const QString &failure, const QByteArray &intent)
{
    // The staged files and backups are now what recovery works from, so neither removeCreated()
    // nor the destructor may delete them.
    m_created.clear();
    const QByteArray undo = albumTempName(m_target.name, AlbumTempKind::Undo);
    // This rename switches the journal from finishing the save to undoing it. If it fails, the
    // intent stays and the next open completes the new pair, as the message tells the user.
    if (m_ops.renameAt(m_folder.fd(), intent.constData(), undo.constData()) != 0)
        return {failure + QStringLiteral("このアルバムは、次に開くときに新しい内容で保存し終え"
                                         "ます。")};
    m_ops.fsync(m_folder.fd());
    // Recovery finds the undo file just named and puts the old pair back. The first failure is
    // returned even when that succeeds, since the save did not happen.
    const Recovery undone = recoverAlbum(m_folder, m_target.name, m_target.nameText, m_ops);
    if (!undone.error.isEmpty() || undone.readOnly)
        return {failure + QStringLiteral("元のアルバムに戻す途中でも失敗しました。次にこの"
                                         "アルバムを開くときに元に戻します。")};
    return {failure};
}

} // namespace vuk
