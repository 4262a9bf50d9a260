#include "imaging/jpegscanmap.h"

#include <algorithm>
#include <utility>

namespace vuk {

namespace {

using Verdict = JpegScanMap::Verdict;

constexpr int Soi = 0xD8, Eoi = 0xD9, Sos = 0xDA, Dqt = 0xDB, Dri = 0xDD, Dht = 0xC4, Dac = 0xCC,
              Com = 0xFE, Rst0 = 0xD0, Rst7 = 0xD7;
constexpr int Coefficients = 64;
constexpr int MaxComponents = 4;

bool isApp(int marker)
{
    return marker >= 0xE0 && marker <= 0xEF;
}

// The frames libjpeg-turbo decodes: baseline, extended and progressive, Huffman or
// arithmetic coded.
bool isDecodableFrame(int marker)
{
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

// Reads a big-endian number: the bytes 0x01 0x2C give 300. A negative byte marks the end of the
// input, and `value` is then left as it was.
bool read16(ByteReader &in, int &value)
{
    const int high = in.next();
    const int low = in.next();
    if (high < 0 || low < 0)
        return false;
    value = high << 8 | low;
    return true;
}

// What the frame header declared, with the progression reached by the scans so far. readFrame()
// fills it once; a scan that comes before it, or a second frame header, is refused.
struct Frame
{
    bool seen = false;
    bool progressive = false;
    int count = 0;
    std::array<int, MaxComponents> ids{};
    // Per component and coefficient, the lowest bit known so far; -1 before any scan.
    std::array<std::array<int, Coefficients>, MaxComponents> knownBit;

    int indexOf(int id) const
    {
        for (int i = 0; i < count; ++i)
            if (ids[size_t(i)] == id)
                return i;
        return -1;
    }
};

// Reads one segment's payload of `length` bytes into `out`; false when the data ends.
bool readPayload(ByteReader &in, int length, std::array<int, 32> &out)
{
    for (int i = 0; i < length; ++i) {
        out[size_t(i)] = in.next();
        if (out[size_t(i)] < 0)
            return false;
    }
    return true;
}

Verdict readFrame(ByteReader &in, int marker, int length, Frame &frame)
{
    if (frame.seen || !isDecodableFrame(marker))
        return Verdict::Unrecognised;
    std::array<int, 32> p{};
    // Six fixed bytes and three per component. The upper bound, 18 for four components, also keeps
    // the payload inside the 32 entries of `p`; the exact length is checked below, once the count
    // is known.
    if (length < 6 || length > 6 + 3 * MaxComponents)
        return Verdict::Unrecognised;
    if (!readPayload(in, length, p))
        return Verdict::Truncated;
    frame.count = p[5];
    // 8-bit samples only; libjpeg-turbo's 8-bit build refuses the rest.
    if (p[0] != 8 || frame.count < 1 || frame.count > MaxComponents ||
        length != 6 + 3 * frame.count)
        return Verdict::Unrecognised;
    for (int i = 0; i < frame.count; ++i) {
        const int id = p[size_t(6 + 3 * i)];
        // Scans name their components by id, so a repeated id would make indexOf() ambiguous.
        if (frame.indexOf(id) >= 0)
            return Verdict::Unrecognised;
        frame.ids[size_t(i)] = id;
        frame.knownBit[size_t(i)].fill(-1);
    }
    frame.seen = true;
    frame.progressive = marker == 0xC2 || marker == 0xCA;
    return Verdict::Sound;
}

// The checks libjpeg makes of each progressive scan, errors and warnings alike, and the
// bits it then knows of each coefficient.
bool followsProgression(JpegScan &scan, const std::array<int, MaxComponents> &indices, Frame &frame)
{
    // `se` is checked against 64 here because it indexes `knownBit` below.
    if (scan.ss > scan.se || scan.se >= Coefficients || scan.al > 13)
        return false;
    // A DC scan carries coefficient 0 alone but may interleave components; an AC scan belongs to
    // exactly one component. acScansOf() relies on the latter.
    if ((scan.ss == 0 && scan.se != 0) || (scan.ss > 0 && scan.componentCount != 1))
        return false;
    // A refinement scan adds exactly one bit, so it must end one position below where the previous
    // scan stopped.
    if (scan.ah != 0 && scan.al != scan.ah - 1)
        return false;
    for (int c = 0; c < scan.componentCount; ++c) {
        auto &known = frame.knownBit[size_t(indices[size_t(c)])];
        if (scan.ss > 0 && known[0] < 0) // AC before the DC
            return false;
        for (int k = scan.ss; k <= scan.se; ++k) {
            // The scan must continue from the bit already known, with an unseen coefficient
            // counting as 0. A first scan with ah 0, al 1 passes against -1 and leaves 1; its
            // refinement with ah 1, al 0 then matches and leaves 0.
            if (scan.ah != std::max(known[size_t(k)], 0))
                return false;
            known[size_t(k)] = scan.al;
        }
    }
    return true;
}

Verdict readScanHeader(ByteReader &in, int length, Frame &frame, JpegScan &scan)
{
    if (!frame.seen || length < 6 || length > 4 + 2 * MaxComponents)
        return Verdict::Unrecognised;
    std::array<int, 32> p{};
    if (!readPayload(in, length, p))
        return Verdict::Truncated;
    scan.componentCount = p[0];
    if (scan.componentCount < 1 || scan.componentCount > frame.count ||
        length != 4 + 2 * scan.componentCount)
        return Verdict::Unrecognised;
    std::array<int, MaxComponents> indices{};
    for (int c = 0; c < scan.componentCount; ++c) {
        const int id = p[size_t(1 + 2 * c)];
        const int index = frame.indexOf(id);
        // Searches only the `c` entries filled so far: the rest are still 0 and would look like a
        // repeat of the first component.
        if (index < 0 ||
            std::find(indices.begin(), indices.begin() + c, index) != indices.begin() + c)
            return Verdict::Unrecognised;
        scan.components[size_t(c)] = id;
        indices[size_t(c)] = index;
    }
    // The spectral parameters follow the count and two bytes per component: with three components
    // they are entries 7, 8 and 9 of a 10-byte payload.
    const int at = 1 + 2 * scan.componentCount;
    scan.ss = p[size_t(at)];
    scan.se = p[size_t(at + 1)];
    scan.ah = p[size_t(at + 2)] >> 4;
    scan.al = p[size_t(at + 2)] & 15;
    if (frame.progressive && !followsProgression(scan, indices, frame))
        return Verdict::Unrecognised;
    return Verdict::Sound;
}

// Passes over a scan's entropy-coded data. Stuffed zeros and restart markers belong to
// it; any other marker ends it, and is handed back in `marker`, with `markerAt` where
// its first 0xFF (fill bytes included) lies.
Verdict passEntropyData(ByteReader &in, int restartInterval, int &marker, qint64 &markerAt)
{
    // Starts at 0 for every scan, because the restart markers count RST0 to RST7 and round again
    // from the scan's beginning.
    int nextRestart = 0;
    for (;;) {
        if (!in.skipTo(0xFF))
            return Verdict::Truncated;
        const qint64 at = in.position();
        int b;
        // skipTo() stops at the 0xFF without taking it, so the first turn reads that byte and
        // further turns read fill bytes.
        do {
            b = in.next();
        } while (b == 0xFF);
        if (b < 0)
            return Verdict::Truncated;
        if (b == 0)
            continue;
        if (b >= Rst0 && b <= Rst7) {
            // A restart marker is accepted only when a DRI segment has set an interval, and only
            // in its turn. One out of turn hints at lost data, which only the decoder can judge.
            if (restartInterval == 0 || b != Rst0 + nextRestart)
                return Verdict::Unrecognised;
            nextRestart = (nextRestart + 1) % 8;
            continue;
        }
        marker = b;
        markerAt = at;
        return Verdict::Sound;
    }
}

Verdict walk(ByteReader &in, JpegScanMap &map)
{
    if (in.next() != 0xFF || in.next() != Soi)
        return Verdict::Unrecognised;
    Frame frame;
    int restartInterval = 0;
    int marker = -1; // a marker that ended a scan, not yet handled
    qint64 markerAt = 0;
    for (;;) {
        if (marker < 0) {
            // Between segments. Stray bytes before the first scan are passed over, as
            // libjpeg does; after it they are damage that only a decode can place.
            int b = in.next();
            if (b < 0)
                return Verdict::Truncated;
            if (b != 0xFF) {
                if (!map.scans.isEmpty())
                    return Verdict::Unrecognised;
                if (!in.skipTo(0xFF))
                    return Verdict::Truncated;
                continue;
            }
            markerAt = in.position() - 1;
            do {
                b = in.next();
            } while (b == 0xFF);
            if (b < 0)
                return Verdict::Truncated;
            if (b == 0) {
                if (!map.scans.isEmpty())
                    return Verdict::Unrecognised;
                continue;
            }
            marker = b;
        }
        const int m = std::exchange(marker, -1);
        if (m == Eoi)
            return map.scans.isEmpty() ? Verdict::Unrecognised : Verdict::Sound;
        // SOI, TEM and restart markers stand alone; none belongs here.
        if (m == Soi || m == 0x01 || (m >= Rst0 && m <= Rst7))
            return Verdict::Unrecognised;
        int length = 0;
        if (!read16(in, length))
            return Verdict::Truncated;
        if (length < 2)
            return Verdict::Unrecognised;
        const int payload = length - 2;

        Verdict verdict = Verdict::Sound;
        if (m >= 0xC0 && m <= 0xCF && m != Dht && m != Dac && m != 0xC8) {
            verdict = readFrame(in, m, payload, frame);
            map.progressive = frame.seen && m == 0xC2;
        } else if (m == Sos) {
            JpegScan scan;
            scan.bytes.begin = markerAt;
            verdict = readScanHeader(in, payload, frame, scan);
            if (verdict != Verdict::Sound)
                return verdict;
            if (map.scans.size() == MaxJpegScans)
                return Verdict::TooManyScans;
            const qint64 dataAt = in.position();
            verdict = passEntropyData(in, restartInterval, marker, markerAt);
            // Every scan codes at least one bit: one without data was cut out, and the
            // decoder stops at the marker that follows it.
            if (verdict == Verdict::Sound && markerAt == dataAt)
                return Verdict::Truncated;
            scan.bytes.end = markerAt;
            map.scans.append(scan);
        } else if (m == Dri) {
            if (payload != 2)
                return Verdict::Unrecognised;
            if (!read16(in, restartInterval))
                return Verdict::Truncated;
        } else if (m == Dht || m == Dqt || m == Dac || m == Com || isApp(m)) {
            if (!in.skip(payload))
                return Verdict::Truncated;
        } else {
            return Verdict::Unrecognised; // DNL, hierarchical and reserved markers
        }
        if (verdict != Verdict::Sound)
            return verdict;
    }
}

} // namespace

QList<ByteRange> JpegScanMap::acScansOf(const QList<int> &componentIds) const
{
    QList<ByteRange> ranges;
    if (verdict != Verdict::Sound || !progressive)
        return ranges;
    for (const JpegScan &scan : scans) {
        // Looking at the first component is enough, since an AC scan of a sound progressive map
        // has no other.
        if (scan.ss == 0 || !componentIds.contains(scan.components[0]))
            continue;
        // Scans that touch become one range: 1000 to 1500 and 1500 to 1800 give 1000 to 1800. A
        // table segment between two scans keeps them apart, so it is still fed to the decoder. The
        // result is sorted, as the scans are in stream order.
        if (!ranges.isEmpty() && ranges.last().end == scan.bytes.begin)
            ranges.last().end = scan.bytes.end;
        else
            ranges.append(scan.bytes);
    }
    return ranges;
}

QList<ByteRange> JpegScanMap::acScans() const
{
    QList<int> ids;
    for (const JpegScan &scan : scans)
        for (int c = 0; c < scan.componentCount; ++c)
            if (!ids.contains(scan.components[size_t(c)]))
                ids.append(scan.components[size_t(c)]);
    return acScansOf(ids);
}

JpegScanMap mapJpegScans(ByteReader &input)
{
    JpegScanMap map;
    map.verdict = walk(input, map);
    // A failed read looks to the walk just like the end of the data; only the reader can tell the
    // two apart.
    if (map.verdict == Verdict::Truncated && input.failed())
        map.verdict = Verdict::ReadError;
    return map;
}

} // namespace vuk
