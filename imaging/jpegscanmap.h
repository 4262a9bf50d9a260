#pragma once

#include "imaging/bytereader.h"

#include <QList>

#include <array>

namespace vuk {

// More scans than any encoder writes; a crafted stream of thousands of tiny scans would
// make a progressive decode take minutes. The same limit as TurboJPEG's TJFLAG_LIMITSCANS.
inline constexpr int MaxJpegScans = 500;

// One scan of a JPEG: its SOS segment and the entropy-coded data after it.
struct JpegScan
{
    ByteRange bytes;                 // from the SOS marker to the marker after the scan's data
    std::array<int, 4> components{}; // component ids, as in the frame header
    int componentCount = 0;
    int ss = 0, se = 0; // first and last coefficient, in zigzag order
    int ah = 0, al = 0; // successive approximation: the previous and this scan's bit
};

// What a walk over a whole JPEG's markers finds: every scan, with the entropy-coded data
// of each passed over (looking only for markers), nothing decoded.
struct JpegScanMap
{
    enum class Verdict
    {
        Sound,        // SOI to EOI, in a structure this walk knows in every detail
        Truncated,    // the data ends before EOI, or a scan has no data at all
        TooManyScans, // more than MaxJpegScans; the walk stopped there
        ReadError,    // the file could not be read
        // Anything else (stray bytes or a marker inside the scans, restart markers out of
        // turn, a progression that libjpeg would warn about, frame types it cannot
        // decode): only the decoder can judge it.
        Unrecognised,
    };

    Verdict verdict = Verdict::Unrecognised;
    bool progressive = false; // a Huffman-coded progressive frame (SOF2)
    QList<JpegScan> scans;

    // The AC scans of the components `componentIds` (ids as in the frame header), merged
    // where they meet: what a decode whose inverse DCT of those components is 1 × 1, and
    // so uses their DC coefficients only, never needs. Empty unless the map is sound and
    // progressive.
    QList<ByteRange> acScansOf(const QList<int> &componentIds) const;
    // The AC scans of every component: what a decode of the DC alone leaves out.
    QList<ByteRange> acScans() const;
};

// Walks `input` from its SOI on. Thread-safe (one reader per thread).
JpegScanMap mapJpegScans(ByteReader &input);

} // namespace vuk
