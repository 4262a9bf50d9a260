#pragma once

// Qt
#include <QString>

namespace vuk {

// An advisory lock on an album record file. A VukImg that reads a record holds a read lock
// on it while it reads; a holder of a write lock (another program that is writing the file)
// refuses it: that is the "file already open" error of the OK command. A writer of the pair
// only tests for a write lock (heldForWriting): a read lock, which anyone who may read the
// file can take, never keeps it from saving. The lock is an open file description lock, so
// two opens of the same file within one process exclude each other too.
class RecordLock
{
public:
    // The error number of a record file that another holder has locked.
    static constexpr int InUseError = 55;

    // A read lock on the whole record open as `fd`, named `pathText` in messages, which the
    // caller keeps open (its close lets the lock go). False with error() and errorNumber()
    // set.
    bool lockForReading(int fd, const QString &pathText);

    QString error() const { return m_error; }
    int errorNumber() const { return m_errorNumber; }
    // errno of the lock that failed; 0 when another holder has the file.
    int systemError() const { return m_systemError; }

private:
    QString m_error;
    int m_errorNumber = 0;
    int m_systemError = 0;
};

// Whether another holder has a write lock on the file open as `fd`.
bool heldForWriting(int fd);

} // namespace vuk
