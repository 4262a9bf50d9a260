/*
 * Works out how much memory the process may use and turns it into a bounded budget for decoding.
 * availableMemory reads the system's text files and hands each text to a parser that does no I/O;
 * -1 stands for an unknown or unlimited amount throughout, and memoryBudgetFor maps it to the
 * minimum.
 */
#include "import/memorybudget.h"

// Local
#include "core/uniquefd.h"

// std
#include <algorithm>
#include <cerrno>

// POSIX
#include <fcntl.h>
#include <unistd.h>

namespace vuk {

namespace {

// The whole of a small system file, whose size stat cannot tell (procfs says 0).
QByteArray readSystemFile(const QByteArray &path)
{
    // A file that cannot be opened gives an empty text, which the parsers report as absent.
    QByteArray text;
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd)
        return text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Ends at end of file, on an error, or once more than 1 MiB is held; what was read before
        // is kept.
        if (got <= 0 || text.size() > (1 << 20))
            break;
        text.append(buffer, got);
    }
    return text;
}

// The views point into `text`, so its buffer must outlive them. A final newline adds no empty last
// line.
QList<QByteArrayView> lines(QByteArrayView text)
{
    QList<QByteArrayView> result;
    while (!text.isEmpty()) {
        const qsizetype end = text.indexOf('\n');
        result.append(end < 0 ? text : text.first(end));
        text = end < 0 ? QByteArrayView() : text.sliced(end + 1);
    }
    return result;
}

} // namespace

qint64 memoryBudgetFor(qint64 available)
{
    if (available < 0)
        return MinMemoryBudget;
    // 2 GiB available gives 512 MiB; 400 MiB would give 100 and is raised to 150; 4 GiB would give
    // 1024 and is cut to 600.
    return std::clamp(available / 4, MinMemoryBudget, MaxMemoryBudget);
}

qint64 parseMemAvailable(QByteArrayView meminfo)
{
    for (const QByteArrayView line : lines(meminfo)) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        // "MemAvailable:   23359332 kB"
        const QList<QByteArray> fields = line.sliced(13).toByteArray().simplified().split(' ');
        bool ok = false;
        const qint64 value = fields.value(0).toLongLong(&ok);
        if (!ok || value < 0 || fields.value(1) != "kB")
            return -1;
        return value * 1024;
    }
    return -1;
}

QByteArray parseCgroupPath(QByteArrayView procSelfCgroup)
{
    // Slices off "0::" but keeps the slash, so the path can be appended directly to the mount
    // point.
    for (const QByteArrayView line : lines(procSelfCgroup))
        if (line.startsWith("0::/"))
            return line.sliced(3).toByteArray();
    return {};
}

QByteArray parseCgroupMount(QByteArrayView mountinfo)
{
    // "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw": the mount
    // point is the fifth field; the file system type follows the " - ".
    for (const QByteArrayView line : lines(mountinfo)) {
        const qsizetype dash = line.indexOf(" - ");
        if (dash < 0 || !line.sliced(dash + 3).startsWith("cgroup2 "))
            continue;
        const QList<QByteArray> fields = line.first(dash).toByteArray().split(' ');
        if (fields.size() >= 5 && fields[4].startsWith('/'))
            return fields[4];
    }
    return {};
}

qint64 parseMemoryMax(QByteArrayView memoryMax)
{
    bool ok = false;
    const qint64 value = memoryMax.trimmed().toLongLong(&ok);
    // "max" fails the conversion and gives -1, while 0 is kept as a real limit.
    return ok && value >= 0 ? value : -1;
}

qint64 availableMemory()
{
    qint64 available = parseMemAvailable(readSystemFile("/proc/meminfo"));
    const QByteArray mount = parseCgroupMount(readSystemFile("/proc/self/mountinfo"));
    QByteArray group = parseCgroupPath(readSystemFile("/proc/self/cgroup"));
    if (mount.isEmpty() || group.isEmpty())
        return available;
    // The process's own cgroup and each one above it up to the root, which has no limit.
    while (group.size() > 1) {
        const qint64 limit = parseMemoryMax(readSystemFile(mount + group + "/memory.max"));
        if (limit >= 0)
            available = available < 0 ? limit : std::min(available, limit);
        // "/a/b" becomes "/a", then "/", where the loop ends; the floor of 1 keeps that last
        // slash.
        group.truncate(std::max<qsizetype>(group.lastIndexOf('/'), 1));
    }
    return available;
}

} // namespace vuk
