#include "files/albumwriter.h"

// Local
#include "core/joinpath.h"
#include "core/systemerror.h"
#include "files/albumtemp.h"
#include "files/commitjournal.h"
#include "files/fileops.h"
#include "files/leftovers.h"
#include "files/recordlock.h"
#include "imaging/safefile.h"

// System
#include <cerrno>
#include <climits>
#include <cstdio>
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

// Errors of a chmod on a file system without permission bits (FAT, exFAT): its mount
// options give every file the same, and the file stays as created.
bool hasNoModes(int error)
{
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

// The process's umask, read without changing it (umask(2) can only set it, and setting it
// back would race with other threads that create files).
mode_t currentUmask()
{
    if (std::FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mode_t(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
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

AlbumWriter::AlbumWriter(AlbumTarget target, FileOps &ops, LockWait wait)
    : m_target(std::move(target)), m_ops(ops), m_wait(std::move(wait)), m_lock(m_folder, m_ops)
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
        return {m_folder.error()};
    // A folder in a target's place would fail the commit only after its first rename; a
    // FIFO or a device is no album file to replace.
    for (const QByteArray &target : {m_target.sheetName(), m_target.recordName()}) {
        struct stat info;
        if (!m_folder.holds(target, &info) || S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))
            continue;
        const QString text =
            target == m_target.sheetName() ? m_target.sheetText() : m_target.recordText();
        if (S_ISDIR(info.st_mode))
            return {QStringLiteral("「%1」はフォルダなので書き込めません。").arg(text)};
        return {QStringLiteral("「%1」は通常のファイルではない（パイプやデバイスなどの）ため、"
                               "置き換えられません。")
                    .arg(text)};
    }
    const Trust trust = trustFor(m_folder, m_target.name);
    switch (m_lock.acquire(m_target.name, trust, m_wait)) {
    case AlbumLock::Result::Held:
    case AlbumLock::Result::NoLocks:
        break;
    case AlbumLock::Result::InUse:
        return {albumInUseMessage(m_target.recordText()), true};
    case AlbumLock::Result::Foreign:
        return {QStringLiteral("「%1」は VukImg のロックファイルの名前ですが、ほかのユーザーのもの"
                               "か通常のファイルではないため、このアルバムを書き込めません。")
                    .arg(m_folder.textOf(QString::fromLatin1(m_lock.fileName())))};
    case AlbumLock::Result::ReadOnly:
    case AlbumLock::Result::Failed:
        return {cannotWrite(m_target.sheetText(), m_lock.systemError())};
    }
    SafeFile record;
    if (record.openAt(m_folder.fd(), m_target.recordName(), SafeFile::Links::Refuse) &&
        heldForWriting(record.fd()))
        return {
            QStringLiteral("「%1」は、ほかの VukImg が使っています。").arg(m_target.recordText()),
            true};
    m_recovery = recoverAlbum(m_folder, m_target.name, m_target.nameText, m_ops);
    if (!m_recovery.error.isEmpty())
        return {m_recovery.error};
    if (m_recovery.readOnly)
        return {cannotWrite(m_target.recordText(), EACCES)};
    // A new commit beside a journal kept unfinished could later be undone by it.
    if (!m_recovery.unsure.isEmpty())
        return {m_recovery.summary() +
                QStringLiteral("そのため「%1」は保存できません。残したファイルを確かめて、要らな"
                               "ければ削除してください。")
                    .arg(m_target.recordText())};
    m_begun = true;
    return {};
}

int AlbumWriter::create(const QByteArray &name)
{
    // 0600 until it is whole: nobody reads a copy of a private file while it is written.
    const int fd = m_ops.openAt(m_folder.fd(), name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        m_created.append(name);
    return fd;
}

// A replaced regular file keeps its permission bits, less setuid, setgid and sticky; a new
// file, or one that replaces a link, gets what the umask gives.
mode_t AlbumWriter::finalMode(const QByteArray &target) const
{
    struct stat info;
    if (m_folder.holds(target, &info) && S_ISREG(info.st_mode))
        return info.st_mode & 0777;
    return 0666 & ~currentUmask();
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

// No more than the size that fstat gave when the file was opened: a file that grows (a
// device, another writer) cannot fill the disk.
bool AlbumWriter::copyAll(SafeFile &source, int fd, IdentityHasher &hasher)
{
    QByteArray chunk(CopyChunk, Qt::Uninitialized);
    for (qint64 at = 0; at < source.size();) {
        const qint64 n =
            source.readSome(at, chunk.data(), std::min<qint64>(chunk.size(), source.size() - at));
        if (n < 0) {
            errno = source.systemError() ? source.systemError() : EIO;
            return false;
        }
        if (n == 0)
            return true; // shorter now: what is there is copied
        if (!writeAll(fd, chunk.constData(), qsizetype(n)))
            return false;
        hasher.add(chunk.constData(), qsizetype(n));
        at += n;
    }
    return true;
}

int AlbumWriter::stage(AlbumTempKind kind, mode_t mode, const Fill &fill, Staged &out)
{
    UniqueFd file;
    for (int attempt = 0; !file && attempt < CreateAttempts; ++attempt) {
        out.name = albumTempName(m_target.name, kind);
        file.reset(create(out.name));
        if (!file && errno != EEXIST)
            return errno;
    }
    if (!file)
        return EEXIST;
    struct stat info;
    if (::fstat(file.get(), &info) == 0)
        out.inode = uint64_t(info.st_ino);
    IdentityHasher hasher;
    bool done = fill(file.get(), hasher) &&
                (mode == 0600 || m_ops.fchmod(file.get(), mode) == 0 || hasNoModes(errno)) &&
                m_ops.fsync(file.get()) == 0;
    int error = errno;
    // The close of a file just written is checked, through the operations.
    if (m_ops.close(file.release()) != 0 && done) {
        done = false;
        error = errno;
    }
    out.identity = hasher.result();
    return done ? 0 : error;
}

int AlbumWriter::keepOld(const QByteArray &target, Kept &out)
{
    out = {};
    struct stat info;
    // Nothing there, or a link: the commit's rename replaces the link itself.
    if (!m_folder.holds(target, &info) || S_ISLNK(info.st_mode))
        return 0;
    if (!S_ISREG(info.st_mode))
        return EINVAL;
    int error = 0;
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        const QByteArray backup = albumTempName(m_target.name, AlbumTempKind::Data);
        // linkat without AT_SYMLINK_FOLLOW links the name itself, never a link's target.
        if (m_ops.linkAt(m_folder.fd(), target.constData(), backup.constData()) == 0) {
            m_created.append(backup);
            SafeFile kept;
            if (!kept.openAt(m_folder.fd(), backup, SafeFile::Links::Refuse) ||
                kept.status().st_ino != info.st_ino)
                return ELOOP; // the target was swapped under us
            const std::optional<FileIdentity> identity = identityOf(kept);
            if (!identity)
                return kept.systemError() ? kept.systemError() : EIO;
            out = {backup, *identity, int64_t(kept.status().st_uid)};
            return 0;
        }
        error = errno;
        if (error != EEXIST)
            break;
    }
    if (!linksRefused(error))
        return error;
    SafeFile source;
    if (!source.openAt(m_folder.fd(), target, SafeFile::Links::Refuse))
        return source.systemError() ? source.systemError() : EINVAL;
    Staged copy;
    error = stage(
        AlbumTempKind::Data, mode_t(source.status().st_mode & 0777),
        [&](int fd, IdentityHasher &hasher) { return copyAll(source, fd, hasher); }, copy);
    out = {copy.name, copy.identity, int64_t(source.status().st_uid)};
    return error;
}

void AlbumWriter::removeCreated()
{
    // The intent file first: without it what is left are plain temporaries of the album.
    // Where it cannot be removed, the rest stays too, and the next reader completes a whole
    // commit rather than meet an intent whose files are gone.
    std::stable_partition(m_created.begin(), m_created.end(), [this](const QByteArray &name) {
        return albumTempKind(name, m_target.name) == AlbumTempKind::Intent;
    });
    for (const QByteArray &name : std::as_const(m_created))
        if (m_ops.unlinkAt(m_folder.fd(), name.constData()) != 0 && errno != ENOENT &&
            albumTempKind(name, m_target.name) == AlbumTempKind::Intent)
            break;
    m_created.clear();
}

WriteStatus AlbumWriter::replaceWithCopy(const QByteArray &fileName, const QString &fileText,
                                         SafeFile &source)
{
    Q_ASSERT(m_begun);
    Staged copy;
    int error = stage(
        AlbumTempKind::Data, finalMode(fileName),
        [&](int fd, IdentityHasher &hasher) { return copyAll(source, fd, hasher); }, copy);
    if (error == 0 &&
        m_ops.renameAt(m_folder.fd(), copy.name.constData(), fileName.constData()) != 0)
        error = errno;
    if (error != 0) {
        removeCreated();
        return {cannotWrite(fileText, error)};
    }
    m_created.removeAll(copy.name);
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
        const QByteArray &bytes;
        Staged staged;
        Kept kept;
    };
    // The sheet first, the record second; the journal makes the order of no consequence.
    File files[] = {{m_target.sheetName(), m_target.sheetText(), sheet, {}, {}},
                    {m_target.recordName(), m_target.recordText(), record, {}, {}}};

    for (File &f : files) {
        const int error = stage(
            AlbumTempKind::Data, finalMode(f.target),
            [&](int fd, IdentityHasher &hasher) {
                hasher.add(f.bytes.constData(), f.bytes.size());
                return writeAll(fd, f.bytes.constData(), f.bytes.size());
            },
            f.staged);
        if (error != 0) {
            removeCreated();
            return {cannotWrite(f.text, error)};
        }
    }
    QList<JournalEntry> entries;
    for (File &f : files) {
        if (const int error = keepOld(f.target, f.kept)) {
            removeCreated();
            return {cannotWrite(f.text, error)};
        }
        entries.append({f.target, f.staged.name, f.staged.inode, f.staged.identity, f.kept.backup,
                        f.kept.identity, f.kept.owner});
    }
    const QByteArray journal = encodeJournal(entries);
    Staged staged;
    int error = stage(
        AlbumTempKind::Intent, 0600,
        [&](int fd, IdentityHasher &) { return writeAll(fd, journal.constData(), journal.size()); },
        staged);
    const QByteArray intent = staged.name;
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
    if (m_ops.fsync(m_folder.fd()) != 0)
        return rollBack(cannotWrite(m_folder.text(), errno), intent);

    // Committed. What is left is tidying, the intent file last: a file that stays is removed
    // by the next reader or writer, and an intent file found again completes nothing more.
    m_created.clear();
    for (const File &f : files)
        if (!f.kept.backup.isEmpty())
            m_ops.unlinkAt(m_folder.fd(), f.kept.backup.constData());
    m_ops.unlinkAt(m_folder.fd(), intent.constData());
    m_ops.fsync(m_folder.fd());
    return {};
}

WriteStatus AlbumWriter::rollBack(const QString &failure, const QByteArray &intent)
{
    m_created.clear();
    const QByteArray undo = albumTempName(m_target.name, AlbumTempKind::Undo);
    if (m_ops.renameAt(m_folder.fd(), intent.constData(), undo.constData()) != 0)
        return {failure + QStringLiteral("このアルバムは、次に開くときに新しい内容で保存し終え"
                                         "ます。")};
    m_ops.fsync(m_folder.fd());
    const Recovery undone = recoverAlbum(m_folder, m_target.name, m_target.nameText, m_ops);
    if (!undone.error.isEmpty() || undone.readOnly || !undone.unsure.isEmpty())
        return {failure + QStringLiteral("元のアルバムに戻す途中でも失敗しました。次にこの"
                                         "アルバムを開くときに元に戻します。")};
    return {failure};
}

} // namespace vuk
