#pragma once

// Local
#include "files/fileops.h"

// Qt
#include <QByteArray>

// System
#include <cerrno>
#include <unistd.h>

namespace vuk::test {

// File operations that fail, or end the process, at one call: call `at` (counted from 1
// over every operation) fails with `error` without being done, or, when `error` is 0, the
// process ends there with exit status KilledStatus, as a kill at that moment would; with
// `killAt` as well, the process ends at that later call. A failing close still releases
// the descriptor, as close(2) does. With `refuseLinks`, every link fails with EPERM, as on
// a file system without hard links.
class FaultyOps : public FileOps
{
public:
    static constexpr int KilledStatus = 97;

    FaultyOps(int at, int error, bool refuseLinks = false, int killAt = 0)
        : m_at(at), m_error(error), m_refuseLinks(refuseLinks), m_killAt(killAt)
    {
    }

    bool struck() const { return m_struck; }
    // The calls made so far.
    int calls() const { return m_calls; }

    int openAt(int dir, const char *name, int flags, mode_t mode) override
    {
        return strike() ? -1 : FileOps::openAt(dir, name, flags, mode);
    }
    ssize_t write(int fd, const void *data, size_t size) override
    {
        return strike() ? -1 : FileOps::write(fd, data, size);
    }
    int fchmod(int fd, mode_t mode) override { return strike() ? -1 : FileOps::fchmod(fd, mode); }
    int fsync(int fd) override { return strike() ? -1 : FileOps::fsync(fd); }
    int close(int fd) override
    {
        if (!strike())
            return FileOps::close(fd);
        ::close(fd);
        errno = m_error;
        return -1;
    }
    int renameAt(int dir, const char *from, const char *to) override
    {
        return strike() ? -1 : FileOps::renameAt(dir, from, to);
    }
    int linkAt(int dir, const char *from, const char *to) override
    {
        if (strike())
            return -1;
        if (m_refuseLinks) {
            errno = EPERM;
            return -1;
        }
        return FileOps::linkAt(dir, from, to);
    }
    int unlinkAt(int dir, const char *name) override
    {
        return strike() ? -1 : FileOps::unlinkAt(dir, name);
    }

private:
    bool strike()
    {
        if (++m_calls == m_killAt)
            ::_exit(KilledStatus);
        if (m_calls != m_at)
            return false;
        if (m_error == 0)
            ::_exit(KilledStatus);
        m_struck = true;
        errno = m_error;
        return true;
    }

    int m_at;
    int m_error;
    bool m_refuseLinks;
    int m_killAt;
    int m_calls = 0;
    bool m_struck = false;
};

// FaultyOps that notes which call renamed NAME.tp first: the commit's second rename, where a
// test then makes the writer fail or stop.
struct RecordRenameFinder : FaultyOps
{
    using FaultyOps::FaultyOps;
    int renameAt(int dir, const char *from, const char *to) override
    {
        const int result = FaultyOps::renameAt(dir, from, to);
        if (!recordRename && QByteArray(to) == recordName)
            recordRename = calls();
        return result;
    }
    QByteArray recordName = "trip.tp";
    int recordRename = 0;
};

} // namespace vuk::test
