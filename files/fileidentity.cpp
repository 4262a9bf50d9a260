/*
 * Computes size and checksum together as content passes through, so a large file never has to be
 * in memory whole. Both identityOf functions feed the same hasher, so bytes in memory and equal
 * bytes on disk compare equal.
 */
#include "files/fileidentity.h"

// Local
#include "imaging/safefile.h"

namespace vuk {

namespace {

constexpr qsizetype Chunk = 256 * 1024;

} // namespace

IdentityHasher::IdentityHasher() : m_hash(QCryptographicHash::Blake2b_256) {}

void IdentityHasher::add(const char *data, qsizetype size)
{
    m_hash.addData(QByteArrayView(data, size));
    m_size += size;
}

FileIdentity IdentityHasher::result() const
{
    return {m_size, m_hash.result()};
}

FileIdentity identityOf(const QByteArray &bytes)
{
    IdentityHasher hasher;
    hasher.add(bytes.constData(), bytes.size());
    return hasher.result();
}

std::optional<FileIdentity> identityOf(SafeFile &file)
{
    IdentityHasher hasher;
    QByteArray chunk(Chunk, Qt::Uninitialized);
    for (qint64 at = 0; at < file.size();) {
        const qint64 got =
            file.readSome(at, chunk.data(), std::min<qint64>(Chunk, file.size() - at));
        // A read that yields nothing would leave `at` unchanged and the loop endless; a partial
        // identity is not returned.
        if (got <= 0)
            return std::nullopt;
        hasher.add(chunk.constData(), qsizetype(got));
        at += got;
    }
    return hasher.result();
}

} // namespace vuk
