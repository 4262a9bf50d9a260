#pragma once

#include <QByteArrayView>

namespace vuk {

// The two things of an EXIF block that change how a photo is shown.
struct Exif
{
    int orientation = 1;      // TIFF orientation 1..8; 1 when absent or out of range
    QByteArrayView thumbnail; // the JPEG thumbnail of IFD1; empty when none; points into the data
};

// Reads an APP1 payload ("Exif\0\0", then a TIFF header and its IFDs). The block is
// outside input: every offset and count is checked, and only IFD0 and IFD1 are read, so
// a chain of IFDs that loops cannot hold us. Anything malformed is ignored.
Exif parseExif(QByteArrayView app1);

} // namespace vuk
