#pragma once

#include <QByteArray>
#include <QString>

namespace vuk {

// A file opened for reading without the traps of opening by name: the open never blocks
// (a FIFO or a device named like an image is refused, not waited on), only regular
// files are accepted, and reads go straight to the descriptor. One instance per thread.
class SafeFile
{
public:
    SafeFile() = default;
    ~SafeFile();
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // `path` in the file system's own bytes. False with error() set when the file cannot
    // be opened or is not a regular file.
    bool open(const QByteArray &path);
    // The file that `other` has open, through a descriptor of its own: for a reader on
    // another thread. False with error() set when no descriptor can be had.
    bool openSame(const SafeFile &other);

    qint64 size() const { return m_size; }
    const QString &error() const { return m_error; }

    // Reads `length` bytes at `offset` into `buffer`; false (error() set) on a read error
    // or when the file ends first.
    bool readAt(qint64 offset, char *buffer, qint64 length);
    // Reads up to `maxLength` bytes at `offset`: how many were read, 0 at the end of the
    // file, -1 (error() set) on a read error. For readers that take the file in chunks.
    qint64 readSome(qint64 offset, char *buffer, qint64 maxLength);
    // The whole file, when it is no larger than `maxBytes`; empty with error() set otherwise.
    QByteArray readAll(qint64 maxBytes);

private:
    int m_fd = -1;
    qint64 m_size = 0;
    QString m_error;
};

} // namespace vuk
