#pragma once

// Local
#include "core/albumrec.h"

// Qt
#include <QByteArray>

namespace vuk::test {

// One image, a.bmp, 640 × 480, at C:\p\a.bmp; every other entry empty.
AlbumRec oneImageAlbum();
// Its record, byte for byte: 817 bytes.
QByteArray oneImageRecord();

// All 100 entries filled with distinct names, sizes (some negative) and paths, Japanese and
// non-CP932 text among them, and the given count.
AlbumRec fullAlbum(int16_t count);

// The bytes of one count-and-text field of a record: the text's length in two bytes, low
// byte first, then the text.
QByteArray recordField(const QByteArray &text);

// A full album of 42 images whose last name is "untouched": a read that fails must leave a
// record exactly as it was.
AlbumRec sentinelAlbum();

} // namespace vuk::test
