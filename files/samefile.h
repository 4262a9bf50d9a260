#pragma once

// System
#include <sys/stat.h>

namespace vuk {

// Whether two statuses are of one file: the same device and inode. For a file held open
// meanwhile, whose inode cannot go to another; never to know a file again later, since a
// FAT or exFAT drive numbers its files afresh at every mount.
inline bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace vuk
