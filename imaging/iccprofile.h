#pragma once

#include <QByteArray>

namespace vuk {

class ByteReader;

// The largest embedded ICC profile that is read; a larger one is ignored. Matrix profiles
// take a few hundred bytes, a printer's tables a few megabytes, and a JPEG can hold no
// more than 255 chunks of 65,519 bytes.
inline constexpr qint64 MaxIccProfileBytes = qint64(16) << 20;

// Walks a JPEG's segments from its SOI up to the first SOS, reading `input` once, and puts
// its APP2 "ICC_PROFILE" chunks together in the order of their sequence numbers. Empty
// when there are none, or when they make no whole profile: a number missing, repeated or
// past the count, chunks that disagree on the count, or more than MaxIccProfileBytes. The
// segments are outside input: a walk that goes wrong simply stops. Thread-safe.
QByteArray readJpegIccProfile(ByteReader &input);
// The length of the profile that readJpegIccProfile would give, 0 for none, found by the
// same walk without holding a chunk: for plans made before the decode. Thread-safe.
qint64 jpegIccProfileBytes(ByteReader &input);

} // namespace vuk
