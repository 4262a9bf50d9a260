#pragma once

// Qt
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Local
#include "imaging/imageload.h"

namespace vuk {

// The decoding pipeline's memory budget grows with the machine: a quarter of the memory
// available when an import starts, never below what the program has always allowed
// itself, never above 600 MB. Its top is above what one decode may plan for
// (LoadLimits::DefaultMaxMemory), so the largest decode still fits it.
inline constexpr qint64 MinMemoryBudget = qint64(150) << 20;
inline constexpr qint64 MaxMemoryBudget = qint64(600) << 20;
static_assert(MaxMemoryBudget >= LoadLimits::DefaultMaxMemory);

// A quarter of `available` bytes (< 0: unknown), within those bounds.
qint64 memoryBudgetFor(qint64 available);

// What the system says, read from its files (the tests hand in their own texts):
// MemAvailable of /proc/meminfo in bytes, -1 when absent.
qint64 parseMemAvailable(QByteArrayView meminfo);
// The process's cgroup v2 path from /proc/self/cgroup ("0::/a/b"), empty when it has none.
QByteArray parseCgroupPath(QByteArrayView procSelfCgroup);
// Where the cgroup v2 hierarchy is mounted, from /proc/self/mountinfo; empty when nowhere.
QByteArray parseCgroupMount(QByteArrayView mountinfo);
// A memory.max file in bytes, -1 for "max" (no limit) or anything unreadable.
qint64 parseMemoryMax(QByteArrayView memoryMax);

// The memory this process may use now: MemAvailable, lowered to the smallest memory.max
// of its cgroup and the cgroups above it. A limit is not lowered further by what the
// cgroup already uses: that count includes page cache the kernel gives back. -1 when
// unknown.
qint64 availableMemory();

} // namespace vuk
