#pragma once

// Local
#include "core/uniquefd.h"

// Qt
#include <QByteArray>
#include <QString>

// System
#include <sys/stat.h>

namespace vuk {

// A file opened for reading without the traps of opening by name: the open never blocks
// (a FIFO or a device named like an image is refused, not waited on), only regular
// files are accepted, every read is bounded by the size that fstat gave, and reads go
// straight to the descriptor. One instance per thread.
class SafeFile
{
public:
    // Whether a symbolic link in the name's place is followed or refused (ELOOP).
    enum class Links
    {
        Follow,
        Refuse,
    };
    // Why the file was not opened or read.
    enum class Problem
    {
        None,
        Open,       // the open or fstat failed: systemError() says why
        Folder,     // a folder
        NotRegular, // a FIFO, device, socket (or a link, with Links::Refuse)
        TooLarge,
        Read, // a read failed or the file ended early
    };

    SafeFile() = default;
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // `path` in the file system's own bytes. False with error() set when the file cannot
    // be opened or is not a regular file.
    bool open(const QByteArray &path);
    // The same for `name` in the folder open as `dir` (AT_FDCWD: the current folder).
    bool openAt(int dir, const QByteArray &name, Links links);
    // The file that `other` has open, through a descriptor of its own: for a reader on
    // another thread. False with error() set when no descriptor can be had.
    bool openSame(const SafeFile &other);

    int fd() const { return m_fd.get(); }
    // What fstat said of the open file: its owner, mode, links and size.
    const struct stat &status() const { return m_status; }
    qint64 size() const { return m_size; }
    const QString &error() const { return m_error; }
    Problem problem() const { return m_problem; }
    // errno of the failed open, fstat or read; 0 otherwise.
    int systemError() const { return m_systemError; }

    // Reads `length` bytes at `offset` into `buffer`; false (error() set) on a read error
    // or when the file ends first.
    bool readAt(qint64 offset, char *buffer, qint64 length);
    // Reads up to `maxLength` bytes at `offset`: how many were read, 0 at the end of the
    // file, -1 (error() set) on a read error. For readers that take the file in chunks.
    qint64 readSome(qint64 offset, char *buffer, qint64 maxLength);
    // The whole file, when it is no larger than `maxBytes`; empty with error() set otherwise.
    QByteArray readAll(qint64 maxBytes);
    // The file's first `maxBytes` at most (all of a smaller one); what is there when the
    // file became shorter since it was opened.
    QByteArray readPrefix(qint64 maxBytes);

private:
    bool fail(Problem problem, int error, const QString &reason);

    UniqueFd m_fd;
    struct stat m_status = {};
    qint64 m_size = 0;
    QString m_error;
    Problem m_problem = Problem::None;
    int m_systemError = 0;
};

} // namespace vuk
