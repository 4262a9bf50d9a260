#pragma once

#include <QByteArray>
#include <QString>

namespace vuk {

// An advisory lock on an album record file, held by a VukImg while it reads or writes the
// file. A second holder, in this or another process, is refused: that is the "file already
// open" error of the OK command. The lock is an open file description lock, so two opens
// of the same file within one process exclude each other too.
class RecordLock
{
public:
    // The error number of a record file that another holder has locked.
    static constexpr int InUseError = 55;

    RecordLock() = default;
    ~RecordLock();
    RecordLock(const RecordLock &) = delete;
    RecordLock &operator=(const RecordLock &) = delete;

    // Opens the file whose path is the bytes `nativePath`, named `pathText` in messages,
    // never creating it, and locks it whole: a write lock when `forWriting`, a read lock
    // otherwise. False with error() and errorNumber() set when the file cannot be opened or
    // another holder has it.
    bool acquire(const QByteArray &nativePath, const QString &pathText, bool forWriting);
    void release();

    int fd() const { return m_fd; }
    QString error() const { return m_error; }
    int errorNumber() const { return m_errorNumber; }
    // errno of the failed open or lock; 0 when another holder has the file.
    int systemError() const { return m_systemError; }

private:
    int m_fd = -1;
    QString m_error;
    int m_errorNumber = 0;
    int m_systemError = 0;
};

} // namespace vuk
