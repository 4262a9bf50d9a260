#pragma once

#include "imaging/imageload.h"

#include <QByteArray>
#include <QSize>

namespace vuk {

class SafeFile;

// How much of a JPEG file a streamed decode holds at a time. The start of the file, where
// EXIF puts its APP1 segment (within the first 64 KB, itself up to 64 KB), is read whole.
inline constexpr qsizetype JpegChunkBytes = qsizetype(128) << 10;
inline constexpr qsizetype JpegHeadBytes = qsizetype(128) << 10;

struct JpegDecodeOptions
{
    LoadPurpose purpose = LoadPurpose::Thumbnail;
    // How much of the file a streamed decode reads at a time.
    qsizetype chunkBytes = JpegChunkBytes;
    // A decode whose plan needs more is refused before anything large is allocated.
    qint64 maxMemory = LoadLimits::DefaultMaxMemory;
    // The ICC profile of the screen that the picture is shown on; empty for sRGB.
    QByteArray screenProfile = {};
    // Memory and threads that the decode may use beyond its own.
    LoadResources resources{};
};

// Decodes a JPEG with its EXIF orientation applied, in sRGB (or the screen's colours given
// in the options): a picture with an embedded ICC profile is converted from its colour
// space, the thumbnail from its EXIF preview too. When `box` is valid the decoder may
// return the image reduced, never below the size that fits `box`; the caller does the
// final fit. For a thumbnail the reduction (DCT scaling or an embedded EXIF thumbnail)
// keeps twice that size; for display, the smallest DCT scale that holds it. `pixelSize`
// is always the whole image's oriented size. A truncated or corrupt stream is an error,
// not a partial image. Thread-safe.
ImageLoad decodeJpeg(const QByteArray &data, const QSize &box,
                     const JpegDecodeOptions &options = {});

// The same, reading the file `options.chunkBytes` at a time instead of holding it whole.
// When an embedded thumbnail serves, the photo's own data is not read at all.
ImageLoad decodeJpeg(SafeFile &file, const QSize &box, const JpegDecodeOptions &options = {});

// The most memory that decodeJpeg(file, box, options) holds at once, read from the
// file's headers: its plan, which the decode keeps to (libjpeg's allocations are held to
// their share, the rest is sized from the headers): the file's head and chunk, libjpeg's
// tables and rows and the coefficients of a stream that keeps them all, the picture and
// its turned copy, the final fit, an embedded thumbnail's decode, and the colour profiles
// with their conversion. Not limited by
// options.maxMemory: a plan above it is refused by the decode at once. 0 when the headers
// are unreadable. `blockBytes`, when given, is set to the part of it that the decode lays
// out in LoadResources::blocks: 0 unless the stream keeps all its coefficients.
qint64 jpegDecodeMemory(SafeFile &file, const QSize &box, const JpegDecodeOptions &options = {},
                        qint64 *blockBytes = nullptr);

} // namespace vuk
