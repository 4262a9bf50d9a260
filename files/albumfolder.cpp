/*
 * Keeps one folder open by descriptor and looks up its entries relative to that descriptor, so
 * they stay those of the opened folder even if its path is renamed meanwhile. open() has to
 * succeed before holds, names or readSmallFile can work. It tries for an exclusive flock without
 * blocking, pausing between tries up to a limit. readSmallFile opens an entry and leaves the
 * checks and the reading to readOpenFile.
 */
#include "files/albumfolder.h"

// Local
#include "core/joinpath.h"
#include "core/systemerror.h"

// System
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

// Std
#include <algorithm>

namespace vuk {

namespace {

constexpr int LockPollMs = 10;

void sleepMs(int ms)
{
    // Valid for ms below 1000, as tv_nsec must stay under one second: 10 gives 10000000.
    const timespec pause{0, long(ms) * 1000000L};
    ::nanosleep(&pause, nullptr);
}

} // namespace

AlbumFolder::~AlbumFolder()
{
    // Closing the descriptor releases the lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool AlbumFolder::open(const QByteArray &folder, const QString &folderText)
{
    m_path = folder;
    m_text = folderText;
    m_fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = QStringLiteral("アルバムのフォルダ「%1」を開けません。%2。")
                      .arg(folderText, systemErrorReason(errno));
        return false;
    }
    // `waited` adds up the intended pauses, not clock time: with tries at 0, 10, ... 1000 there
    // are at most 101 tries and 100 sleeps.
    for (int waited = 0;; waited += LockPollMs) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return true; // no locks on this file system (ENOLCK, EINVAL, EOPNOTSUPP)
        if (waited >= LockWaitMs)
            break;
        sleepMs(LockPollMs);
    }
    m_inUse = true;
    m_error = QStringLiteral("「%1」では、ほかの VukImg がアルバムを書き込んでいます。しばらくして"
                             "からもう一度試してください。")
                  .arg(folderText);
    return false;
}

QByteArray AlbumFolder::pathOf(const QByteArray &name) const
{
    return joinNativePath(m_path, name);
}

QString AlbumFolder::textOf(const QString &nameText) const
{
    return joinPath(m_text, nameText);
}

bool AlbumFolder::holds(const QByteArray &name, struct stat *info) const
{
    struct stat own;
    // A failure of another kind than a missing name also gives false.
    return ::fstatat(m_fd, name.constData(), info ? info : &own, AT_SYMLINK_NOFOLLOW) == 0;
}

QList<QByteArray> AlbumFolder::names(int &error) const
{
    QList<QByteArray> out;
    error = 0;
    // closedir closes the descriptor it was given, so it gets a copy and m_fd stays open. Both
    // share one open file description: the flock survives closing the copy, but the read position
    // is shared too, hence the rewind before reading.
    const int copy = ::dup(m_fd);
    if (copy < 0) {
        error = errno;
        return out;
    }
    DIR *dir = ::fdopendir(copy);
    if (!dir) {
        error = errno;
        ::close(copy);
        return out;
    }
    ::rewinddir(dir);
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            out.append(name);
    }
    ::closedir(dir);
    if (error != 0)
        out.clear();
    return out;
}

std::optional<QByteArray> AlbumFolder::readSmallFile(const QByteArray &name, qint64 maxBytes) const
{
    // O_NONBLOCK keeps a FIFO from blocking the open, and O_NOFOLLOW makes a symbolic link fail
    // here.
    const int fd = ::openat(m_fd, name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    const QString error = readOpenFile(fd, maxBytes, false, bytes);
    ::close(fd);
    return error.isEmpty() ? std::optional<QByteArray>(bytes) : std::nullopt;
}

QString readOpenFile(int fd, qint64 maxBytes, bool prefixOnly, QByteArray &out)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return systemErrorReason(errno) + QStringLiteral("。");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("フォルダです。");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("通常のファイルではありません。");
    if (info.st_size > maxBytes && !prefixOnly)
        return QStringLiteral("ファイルが大きすぎます。");
    // The size is fixed now, so bytes appended later are not read. A 25-byte file with maxBytes 10
    // and `prefixOnly` gives 10.
    QByteArray bytes(qsizetype(std::min<qint64>(info.st_size, maxBytes)), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // pread takes its own offset, so the descriptor's position neither matters nor moves.
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemErrorReason(errno) + QStringLiteral("。");
        if (n == 0)
            break; // the file became shorter: what is there is read
        done += n;
    }
    bytes.truncate(done);
    // `out` is set only here, so an error leaves it as it was.
    out = bytes;
    return {};
}

} // namespace vuk
