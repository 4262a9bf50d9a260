#pragma once

// Qt
#include <QByteArray>
#include <QCryptographicHash>

// Std
#include <optional>

namespace vuk {

class SafeFile;

// What tells one file of an album from another where inode numbers do not: a FAT or exFAT
// drive numbers its files afresh at every mount (and the kernel's vfat whenever it reads a
// file again), and a rename keeps the content. The size and a BLAKE2b-256 checksum of the
// content; a file's modification time is left out, since FAT keeps it to two seconds only
// and a remount changes it.
struct FileIdentity
{
    qint64 size = -1;    // -1: not known (journals of the first form record none)
    QByteArray checksum; // 32 bytes

    bool known() const { return size >= 0; }
    bool operator==(const FileIdentity &) const = default;
};

// The identity of `bytes`.
FileIdentity identityOf(const QByteArray &bytes);
// The identity of the open regular file, read up to the size that fstat gave; nothing when
// it cannot be read whole.
std::optional<FileIdentity> identityOf(SafeFile &file);

// An identity made as the bytes go by, for a file written or copied in chunks.
class IdentityHasher
{
public:
    IdentityHasher();
    void add(const char *data, qsizetype size);
    FileIdentity result() const;

private:
    QCryptographicHash m_hash;
    qint64 m_size = 0;
};

} // namespace vuk
