// The album record reader: any bytes either fail with a reason or give a record that
// writes and reads back as itself.

#include "core/albumcodec.h"
#include "fuzz/memoryfile.h"

#include <cstddef>
#include <cstdint>

using namespace vuk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    AlbumRec album;
    const QString error = decodeAlbum(bytes, album);
    fuzz::require(error.isEmpty() || album == AlbumRec(),
                  "a failed read leaves the record as it was");
    if (!error.isEmpty())
        return 0;
    fuzz::require(album.ImgCount >= 0 && album.ImgCount <= AlbumRec::Capacity, "count in range");

    // Every text read has an encoding; only a text grown past 65,535 bytes by the UTF-8
    // mark can fail to go back.
    const EncodedAlbum encoded = encodeAlbum(album);
    if (!encoded.ok()) {
        fuzz::require(size > 0xFFFF, "a record read from fewer bytes writes back");
        return 0;
    }
    AlbumRec again;
    fuzz::require(decodeAlbum(encoded.bytes, again).isEmpty(), "the written record reads");
    fuzz::require(again == album, "the written record reads back as itself");
    return 0;
}
