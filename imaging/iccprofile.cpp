#include "imaging/iccprofile.h"

#include "imaging/bytereader.h"

#include <QList>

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

bool isStandalone(int marker)
{
    return marker == Soi || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

struct Chunk
{
    int sequence = 0;
    QByteArray bytes;
};

} // namespace

QByteArray readJpegIccProfile(ByteReader &input)
{
    if (input.next() != 0xFF || input.next() != Soi)
        return {};
    QList<Chunk> chunks;
    int count = 0;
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
            total + rest > MaxIccProfileBytes)
            return {};
        count = of;
        Chunk chunk{sequence, QByteArray(rest, Qt::Uninitialized)};
        if (!input.read(chunk.bytes.data(), rest))
            break;
        total += rest;
        chunks.append(std::move(chunk));
    }
    if (chunks.size() != count || count == 0)
        return {};
    std::sort(chunks.begin(), chunks.end(),
              [](const Chunk &a, const Chunk &b) { return a.sequence < b.sequence; });
    QByteArray profile;
    profile.reserve(qsizetype(total));
    for (int i = 0; i < count; ++i) {
        if (chunks[i].sequence != i + 1)
            return {};
        profile.append(chunks[i].bytes);
    }
    return profile;
}

} // namespace vuk
