#pragma once

#include <QByteArrayView>

namespace vuk {

// What the marker segments before the first scan tell us, found without decoding.
struct JpegSegments
{
    QByteArrayView exif; // payload of the first APP1 that starts "Exif\0\0"; points into the data
};

// Walks the segments from SOI up to the first SOS. Every length is checked against the
// data; a malformed walk simply stops, leaving the decoder to judge the stream.
JpegSegments scanJpegSegments(QByteArrayView jpeg);

} // namespace vuk
