// The EXIF block of a JPEG's APP1 segment, as outside input: whatever it holds, the
// orientation is one of the eight and the thumbnail lies inside the block.

#include "imaging/exif.h"
#include "fuzz/memoryfile.h"
#include "imaging/jpegsegments.h"

#include <cstddef>
#include <cstdint>

using namespace vuk;

namespace {

bool inside(QByteArrayView part, QByteArrayView whole)
{
    return part.isEmpty() || (part.data() >= whole.data() &&
                              part.data() + part.size() <= whole.data() + whole.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView app1(reinterpret_cast<const char *>(data), qsizetype(size));
    const Exif exif = parseExif(app1);
    fuzz::require(exif.orientation >= 1 && exif.orientation <= 8, "orientation 1 to 8");
    fuzz::require(inside(exif.thumbnail, app1), "the thumbnail lies inside the block");

    // The same bytes as the first segment of a JPEG: the walk finds them as they are, and
    // read as a JPEG's head themselves, it stays inside them.
    if (size + 2 <= 0xFFFF) {
        QByteArray jpeg("\xFF\xD8\xFF\xE1");
        jpeg += char((size + 2) >> 8);
        jpeg += char((size + 2) & 0xFF);
        jpeg += app1;
        const QByteArrayView found = scanJpegSegments(jpeg).exif;
        fuzz::require(found.isEmpty() || found == app1, "the walk finds the segment whole");
        fuzz::require(!app1.startsWith(QByteArrayView("Exif\0\0", 6)) || found == app1,
                      "an EXIF segment is found");
    }
    fuzz::require(inside(scanJpegSegments(app1).exif, app1), "the walk stays inside the data");
    return 0;
}
