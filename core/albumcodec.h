#pragma once

// Local
#include "core/albumrec.h"

// Qt
#include <QByteArray>
#include <QString>

class QIODevice;

namespace vuk {

// The album file <name>.tp: one AlbumRec, no header. 100 names (each a 16-bit LE byte count
// and the bytes), 100 widths, 100 heights (signed 16-bit LE), 100 paths like the names,
// then the count. All 100 entries always, used or not: 802 bytes plus the strings' bytes.
// The longest record: 802 bytes and 200 strings of at most 65,535 bytes each.
inline constexpr qint64 MaxAlbumRecordBytes = 802 + 200 * qint64(65535);

struct EncodedAlbum
{
    QByteArray bytes;
    QString error; // empty on success, else a message for the user

    bool ok() const { return error.isEmpty(); }
};

// Fails, writing nothing, on a string of more than 65,535 bytes or a count outside 0..100.
EncodedAlbum encodeAlbum(const AlbumRec &album);
// Encodes first, so a record that cannot be encoded leaves the device untouched.
[[nodiscard]] QString writeAlbum(const AlbumRec &album, QIODevice &device);

// All or nothing: on an error `out` keeps what it held. The record is read from the start;
// bytes after it are ignored. Returns an empty string on success, else the reason, which
// does not name the file (the caller does).
[[nodiscard]] QString decodeAlbum(const QByteArray &bytes, AlbumRec &out);
[[nodiscard]] QString readAlbum(QIODevice &device, AlbumRec &out);

} // namespace vuk
