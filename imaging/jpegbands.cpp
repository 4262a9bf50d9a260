#include "imaging/jpegbands.h"

#include "imaging/bytereader.h"
#include "imaging/jpegdecoder.h"
#include "imaging/safefile.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace vuk {

namespace {

using Failure = JpegReader::Failure;

constexpr int Soi = 0xD8, Eoi = 0xD9, Sos = 0xDA, Rst0 = 0xD0, Rst7 = 0xD7;

// Fewer bands than this, or a smaller file, is decoded faster than it is shared out.
constexpr int MinBands = 4;
constexpr qint64 MinFileBytes = qint64(512) << 10;
// A band is at least this many rows of MCUs, so that claiming one costs nothing beside
// decoding it.
constexpr int MinMcuRowsPerBand = 4;

// A band's restart markers counted from 0 again: one that starts at the decode's marker
// `skipped` has each of its markers read `skipped` fewer, modulo 8. In entropy-coded data a
// 0xFF is followed by a stuffed 0, a fill 0xFF or a marker.
void renumberRestarts(char *data, qsizetype length, int skipped)
{
    char *end = data + length;
    for (char *at = data; at + 1 < end; ++at) {
        at = static_cast<char *>(std::memchr(at, 0xFF, size_t(end - 1 - at)));
        if (!at)
            return;
        const int next = uchar(at[1]);
        if (next >= Rst0 && next <= Rst7)
            at[1] = char(Rst0 + (next - Rst0 - skipped + 8) % 8);
    }
}

// The segments a band's decode needs, from the file's first bytes up to and with its SOS:
// the tables, the frame, the restart interval, and the JFIF and Adobe segments that tell
// libjpeg the colour space; the rest (EXIF, ICC, comments) is left out. False when the
// head does not reach the scan or holds a segment this cannot place.
bool copyHeader(QByteArrayView head, QByteArray &header, qsizetype &heightAt, qint64 &scanStart)
{
    const auto byte = [&](qsizetype at) { return at < head.size() ? int(uchar(head[at])) : -1; };
    if (byte(0) != 0xFF || byte(1) != Soi)
        return false;
    header = QByteArray("\xFF\xD8", 2);
    heightAt = 0;
    qsizetype at = 2;
    for (;;) {
        if (byte(at) != 0xFF)
            return false;
        while (byte(at) == 0xFF)
            ++at;
        const int marker = byte(at++);
        if (marker < 0 || byte(at + 1) < 0)
            return false;
        const qsizetype length = byte(at) << 8 | byte(at + 1);
        if (length < 2 || at + length > head.size())
            return false;
        const bool frame = marker == 0xC0 || marker == 0xC1;
        const bool needed = frame || marker == 0xDB || marker == 0xC4 || marker == 0xDD ||
                            marker == 0xE0 || marker == 0xEE || marker == Sos;
        const bool skipped = (marker >= 0xE1 && marker <= 0xEF) || marker == 0xFE;
        // A frame header holds its precision, height, width and components.
        if ((!needed && !skipped) || (frame && length < 8))
            return false;
        if (needed) {
            if (frame)
                heightAt = header.size() + 5; // FF C0, length, precision, then the height
            header.append('\xFF').append(char(marker)).append(head.sliced(at, length));
        }
        at += length;
        if (marker == Sos) {
            scanStart = at;
            return heightAt > 0;
        }
    }
}

} // namespace

std::shared_ptr<JpegBandWork> JpegBandWork::create(const JpegReader &reader, const Input &input,
                                                   uchar *bits, qsizetype bytesPerLine)
{
    const JpegReader::Intervals intervals = reader.intervals();
    const qint64 size = input.file ? input.file->size() : input.data.size();
    if (intervals.restartInterval == 0 || size < MinFileBytes)
        return {};
    // A band starts at an MCU that begins both a row and a restart interval.
    const qint64 unit = std::lcm(qint64(intervals.restartInterval), qint64(intervals.mcusPerRow));
    const qint64 rows = unit / intervals.mcusPerRow;
    const qint64 units = (MinMcuRowsPerBand + rows - 1) / rows;
    if (rows * units > intervals.mcuRows)
        return {};
    std::shared_ptr<JpegBandWork> work(new JpegBandWork);
    work->m_mcuRowsPerBand = int(rows * units);
    work->m_intervalsPerBand = int(unit * units / intervals.restartInterval);
    work->m_bandCount = (intervals.mcuRows + work->m_mcuRowsPerBand - 1) / work->m_mcuRowsPerBand;
    if (work->m_bandCount < MinBands ||
        !copyHeader(input.head, work->m_header, work->m_heightAt, work->m_scanStart))
        return {};
    work->m_input = input;
    work->m_bits = bits;
    work->m_bytesPerLine = bytesPerLine;
    work->m_width = reader.outputSize().width();
    work->m_outputHeight = reader.outputSize().height();
    work->m_imageHeight = reader.storedSize().height();
    work->m_denominator = intervals.denominator;
    work->m_mcuHeight = intervals.mcuHeight;
    // A band's libjpeg needs no more than the whole decode's, which reads a file in chunks.
    work->m_libjpegMemory = reader.plannedMemory();
    work->m_helpMemory =
        work->m_libjpegMemory + work->m_header.size() + MaxRunBytes + JpegChunkBytes;
    work->m_back = work->m_bandCount;
    return work;
}

int JpegBandWork::outputRowOf(int band) const
{
    if (band >= m_bandCount)
        return m_outputHeight;
    return band * m_mcuRowsPerBand * m_mcuHeight / m_denominator;
}

int JpegBandWork::unclaimed() const
{
    std::lock_guard lock(m_mutex);
    if (m_finished || m_failure != Failure::None || (m_walkedOnce && !m_cuttable))
        return 0;
    return m_back - m_front;
}

int JpegBandWork::claimFrom(int row)
{
    std::lock_guard lock(m_mutex);
    const int band = row / outputRowOf(1);
    if (band >= m_back)
        return row;
    m_front = band + 1;
    return outputRowOf(band + 1);
}

bool JpegBandWork::help()
{
    // Counted from here: the walk reads the decode's input too, which must not go away.
    {
        std::lock_guard lock(m_mutex);
        if (m_finished || m_failure != Failure::None)
            return false;
        ++m_running;
    }
    std::call_once(m_walked, [this] {
        const bool cuttable = walk();
        std::lock_guard lock(m_mutex);
        m_cuttable = cuttable;
        m_walkedOnce = true;
    });
    int first = 0;
    int end = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_finished || !m_cuttable || m_failure != Failure::None || m_back <= m_front) {
            --m_running;
            m_idle.notify_all();
            return false;
        }
        // About half of what is left, and no more data than a run may hold, at least a band.
        end = m_back;
        first = end - 1;
        const int half = std::max(1, (m_back - m_front) / 2);
        while (first > m_front && end - first < half &&
               m_ends[size_t(end - 1)] - m_begins[size_t(first - 1)] <= MaxRunBytes)
            --first;
        m_back = first;
    }
    const Failure failure = decodeRun(first, end);
    std::lock_guard lock(m_mutex);
    --m_running;
    if (m_failure == Failure::None)
        m_failure = failure;
    m_idle.notify_all();
    return failure == Failure::None;
}

JpegReader::Failure JpegBandWork::finish()
{
    std::unique_lock lock(m_mutex);
    m_finished = true;
    m_idle.wait(lock, [this] { return m_running == 0; });
    return m_failure;
}

// Passes over the scan as the decoder would, looking only at its markers: each restart
// marker must come in turn, and the scan must end with the EOI.
bool JpegBandWork::walk()
{
    SafeFile file;
    if (m_input.file && !file.openSame(*m_input.file))
        return false;
    std::unique_ptr<ByteReader> in =
        m_input.file ? std::make_unique<ByteReader>(file, m_scanStart, JpegChunkBytes)
                     : std::make_unique<ByteReader>(m_input.data);
    if (!m_input.file && !in->skip(m_scanStart))
        return false;
    m_begins.assign(size_t(m_bandCount), -1);
    m_ends.assign(size_t(m_bandCount), -1);
    m_begins[0] = m_scanStart;
    qint64 markers = 0;
    qint64 at = 0;
    int b = -1;
    for (;;) {
        if (!in->skipTo(0xFF))
            return false;
        at = in->position();
        do {
            b = in->next();
        } while (b == 0xFF);
        if (b < 0)
            return false;
        if (b == 0)
            continue;
        if (b < Rst0 || b > Rst7)
            break;
        if (b != Rst0 + int(markers % 8))
            return false;
        ++markers;
        // A marker after the last interval, before the EOI, starts no band.
        if (markers % m_intervalsPerBand == 0 && markers / m_intervalsPerBand < m_bandCount) {
            const auto band = size_t(markers / m_intervalsPerBand);
            m_ends[band - 1] = at;
            m_begins[band] = in->position();
        }
    }
    if (b != Eoi)
        return false;
    m_ends[size_t(m_bandCount - 1)] = at;
    // A run holds at least one band, and no more data than its memory allows.
    for (int band = 0; band < m_bandCount; ++band) {
        const qint64 length = m_ends[size_t(band)] - m_begins[size_t(band)];
        if (m_ends[size_t(band)] < 0 || m_begins[size_t(band)] < 0 || length < 0 ||
            length > MaxRunBytes)
            return false;
    }
    return true;
}

JpegReader::Failure JpegBandWork::decodeRun(int first, int end)
{
    const qint64 begin = m_begins[size_t(first)];
    const qint64 length = m_ends[size_t(end - 1)] - begin;
    const int height = end == m_bandCount ? m_imageHeight - first * m_mcuRowsPerBand * m_mcuHeight
                                          : (end - first) * m_mcuRowsPerBand * m_mcuHeight;
    QByteArray bytes = m_header;
    bytes[m_heightAt] = char(height >> 8);
    bytes[m_heightAt + 1] = char(height & 0xFF);
    const qsizetype at = bytes.size();
    bytes.resize(at + length + 2);
    if (m_input.file) {
        SafeFile file;
        if (!file.openSame(*m_input.file) || !file.readAt(begin, bytes.data() + at, length))
            return Failure::ReadError;
    } else {
        std::memcpy(bytes.data() + at, m_input.data.data() + begin, size_t(length));
    }
    bytes[bytes.size() - 2] = char(0xFF);
    bytes[bytes.size() - 1] = char(Eoi);
    if (const int skipped = int(qint64(first) * m_intervalsPerBand % 8); skipped != 0)
        renumberRestarts(bytes.data() + at, length, skipped);

    JpegReader reader(bytes);
    if (!reader.readHeader() || !reader.setScale(m_denominator, true))
        return reader.failure() == Failure::None ? Failure::Corrupt : reader.failure();
    const int row = outputRowOf(first);
    if (reader.outputSize() != QSize(m_width, outputRowOf(end) - row))
        return Failure::Corrupt;
    reader.setMemoryLimit(m_libjpegMemory);
    if (!reader.decode(m_bits + qsizetype(row) * m_bytesPerLine, m_bytesPerLine))
        return reader.failure();
    return Failure::None;
}

bool decodeSharingBands(JpegReader &reader, const JpegBandWork::Input &input, uchar *bits,
                        qsizetype bytesPerLine, JpegBandHelpers *helpers,
                        JpegReader::Failure &failure)
{
    const std::shared_ptr<JpegBandWork> work =
        helpers ? JpegBandWork::create(reader, input, bits, bytesPerLine) : nullptr;
    if (!work) {
        const bool decoded = reader.decode(bits, bytesPerLine);
        failure = reader.failure();
        return decoded;
    }
    helpers->offer(work);
    const bool decoded =
        reader.decode(bits, bytesPerLine, [&](int row) { return work->claimFrom(row); });
    // Helpers write into `bits` until this returns, whether the rows above them failed or not.
    const Failure bandFailure = work->finish();
    failure = decoded ? bandFailure : reader.failure();
    return failure == Failure::None;
}

} // namespace vuk
