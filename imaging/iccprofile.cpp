#include "imaging/iccprofile.h"

#include "imaging/bytereader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vuk {

namespace {

constexpr int Soi = 0xD8, Eoi = 0xD9, Sos = 0xDA, App2 = 0xE2;
// "ICC_PROFILE\0", then the chunk's sequence number and the count, from 1.
constexpr char IccId[] = "ICC_PROFILE";
constexpr int IdBytes = sizeof IccId;
constexpr int ChunkHeaderBytes = IdBytes + 2;
// A segment's length field counts itself and is 16 bits wide.
constexpr int MaxChunkBytes = 0xFFFF - 2 - ChunkHeaderBytes;

bool isStandalone(int marker)
{
    return marker == Soi || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Walks the segments from the SOI up to the first SOS and hands each ICC chunk to
// `take(sequence, count, bytes)`, which reads or skips the chunk's `bytes` and says whether
// the data held them. The profile's length when the chunks make a whole profile, -1 when
// they make none (readJpegIccProfile says when).
template <typename Take> qint64 walkChunks(ByteReader &input, Take take)
{
    if (input.next() != 0xFF || input.next() != Soi)
        return -1;
    std::array<bool, 256> seen{};
    int count = 0;
    int found = 0;
    qint64 total = 0;
    for (;;) {
        if (input.next() != 0xFF)
            break;
        int marker = input.next();
        while (marker == 0xFF) // fill bytes
            marker = input.next();
        if (marker < 0 || marker == Eoi || marker == Sos)
            break;
        if (isStandalone(marker))
            continue;
        const int high = input.next(), low = input.next();
        if (low < 0)
            break;
        const int payload = (high << 8 | low) - 2;
        if (payload < 0)
            break;
        if (marker != App2 || payload < ChunkHeaderBytes) {
            if (!input.skip(payload))
                break;
            continue;
        }
        std::array<char, ChunkHeaderBytes> header{};
        if (!input.read(header.data(), ChunkHeaderBytes))
            break;
        const int rest = payload - ChunkHeaderBytes;
        if (std::memcmp(header.data(), IccId, IdBytes) != 0) {
            if (!input.skip(rest))
                break;
            continue;
        }
        const int sequence = uchar(header[IdBytes]), of = uchar(header[IdBytes + 1]);
        if (of == 0 || (count && of != count) || sequence == 0 || sequence > of ||
            seen[size_t(sequence)] || total + rest > MaxIccProfileBytes)
            return -1;
        count = of;
        if (!take(sequence, count, rest))
            break;
        seen[size_t(sequence)] = true;
        ++found;
        total += rest;
    }
    return count > 0 && found == count ? total : -1;
}

} // namespace

QByteArray readJpegIccProfile(ByteReader &input)
{
    // Chunk n is read into slot n of one buffer, each slot as long as a chunk can be, and
    // the chunks are moved together once all are in: no chunk is held twice. Writers fill
    // every chunk but the last, so the slots hold the profile with little to spare, and
    // what a slot leaves unread is memory never touched.
    QByteArray profile;
    std::array<int, 256> lengths{};
    int chunks = 0;
    const auto slot = [&](int sequence) { return qsizetype(sequence - 1) * MaxChunkBytes; };
    const qint64 total = walkChunks(input, [&](int sequence, int count, int bytes) {
        if (profile.isEmpty()) {
            profile = QByteArray(qsizetype(count) * MaxChunkBytes, Qt::Uninitialized);
            chunks = count;
        }
        lengths[size_t(sequence)] = bytes;
        return input.read(profile.data() + slot(sequence), bytes);
    });
    if (total <= 0)
        return {};
    qsizetype at = 0;
    for (int sequence = 1; sequence <= chunks; ++sequence) {
        const int bytes = lengths[size_t(sequence)];
        if (at != slot(sequence))
            std::memmove(profile.data() + at, profile.constData() + slot(sequence), size_t(bytes));
        at += bytes;
    }
    profile.truncate(at);
    return profile;
}

qint64 jpegIccProfileBytes(ByteReader &input)
{
    return std::max<qint64>(
        walkChunks(input, [&](int, int, int bytes) { return input.skip(bytes); }), 0);
}

} // namespace vuk
