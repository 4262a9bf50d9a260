#include "imaging/jpegreader.h"

#include "imaging/jpegscanmap.h"
#include "imaging/safefile.h"

#include <jerror.h>

#include <algorithm>
#include <limits>

namespace vuk {

namespace {

JpegReader::Failure failureOf(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF:   // "Premature end of JPEG file"
    case JWRN_HIT_MARKER: // "... premature end of data segment": cut inside a scan
    case JERR_INPUT_EOF:
        return JpegReader::Failure::Truncated;
    case JERR_OUT_OF_MEMORY:    // the memory guard's limit too
    case JERR_NO_BACKING_STORE: // more than JPEGMEM in the environment allows
        return JpegReader::Failure::NoMemory;
    default:
        return JpegReader::Failure::Corrupt;
    }
}

qint64 roundUp(qint64 value, qint64 step)
{
    return (value + step - 1) / step * step;
}

// The callbacks below run inside libjpeg and may end in a longjmp: they hold nothing
// with a destructor.

void outputNothing(j_common_ptr) {}

void noSourceAction(j_decompress_ptr) {}

} // namespace

JpegReader::JpegReader(QByteArrayView data)
{
    m_source.data = data;
}

JpegReader::JpegReader(SafeFile &file, qsizetype chunkBytes)
{
    m_source.file = &file;
    m_source.chunkBytes = std::max<qsizetype>(chunkBytes, 2);
}

JpegReader::~JpegReader()
{
    // Safe on a struct that jpeg_create_decompress never filled: it was zeroed.
    jpeg_destroy_decompress(&m_info);
}

qint64 JpegReader::Source::passLeftOut()
{
    while (nextLeftOut < leftOut.size() && leftOut[nextLeftOut].begin <= offset) {
        offset = std::max(offset, leftOut[nextLeftOut].end);
        ++nextLeftOut;
    }
    return nextLeftOut < leftOut.size() ? leftOut[nextLeftOut].begin
                                        : std::numeric_limits<qint64>::max();
}

void JpegReader::setUp()
{
    jpeg_std_error(&m_error);
    m_error.error_exit = [](j_common_ptr info) {
        auto *error = static_cast<ErrorManager *>(info->err);
        if (error->failure == Failure::None)
            error->failure = failureOf(error->msg_code);
        std::longjmp(error->jump, 1);
    };
    // libjpeg only warns about missing or damaged data and would hand back a partly grey
    // picture: every warning fails the decode, but for stray bytes between segments, which
    // some cameras and editors leave and which cost no picture data, and for a Huffman code
    // that no table holds in a sequential scan without restart markers. There
    // libjpeg-turbo's fast path reads such a code as zero without a word, and takes that
    // path wherever enough of the scan is in its buffer: the warning comes only from the
    // slow path near the end of a read, so it would fail a file or not by where the reads
    // happen to end. Progressive scans and scans with restart markers take the slow path
    // throughout, and fail on every read alike.
    m_error.emit_message = [](j_common_ptr info, int level) {
        const int code = info->err->msg_code;
        const auto *decompress = reinterpret_cast<j_decompress_ptr>(info);
        const bool fastPath = !decompress->progressive_mode && decompress->restart_interval == 0;
        if (level < 0 && code != JWRN_EXTRANEOUS_DATA && !(code == JWRN_HUFF_BAD_CODE && fastPath))
            info->err->error_exit(info);
    };
    m_error.output_message = outputNothing;
    m_info.err = &m_error;
    jpeg_create_decompress(&m_info);
    m_memory.install(reinterpret_cast<j_common_ptr>(&m_info));
    if (m_memory.limit() == 0)
        m_memory.setLimit(HeaderMemory + m_source.chunkBytes);

    m_progress.progress_monitor = [](j_common_ptr info) {
        if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MaxJpegScans) {
            static_cast<ErrorManager *>(info->err)->failure = Failure::TooManyScans;
            info->err->error_exit(info);
        }
    };
    m_info.progress = &m_progress;

    Source &own = m_source;
    own.failure = &m_error.failure;
    if (own.file)
        own.buffer = static_cast<JOCTET *>(m_info.mem->alloc_large(
            reinterpret_cast<j_common_ptr>(&m_info), JPOOL_PERMANENT, size_t(own.chunkBytes)));
    own.init_source = noSourceAction;
    own.term_source = noSourceAction;
    own.resync_to_restart = jpeg_resync_to_restart;
    own.fill_input_buffer = [](j_decompress_ptr info) -> boolean {
        auto *src = static_cast<Source *>(info->src);
        const qint64 keptUntil = src->passLeftOut();
        qint64 got = 0;
        if (src->file) {
            const qint64 want = std::min<qint64>(src->chunkBytes, keptUntil - src->offset);
            got = src->file->readSome(src->offset, reinterpret_cast<char *>(src->buffer), want);
            if (got < 0) {
                *src->failure = Failure::ReadError;
                ERREXIT(info, JERR_FILE_READ);
            }
            src->next_input_byte = src->buffer;
        } else {
            got = std::max<qint64>(0, std::min<qint64>(src->data.size(), keptUntil) - src->offset);
            src->next_input_byte = reinterpret_cast<const JOCTET *>(src->data.data()) + src->offset;
        }
        if (got == 0) {
            // The warning fails the decode; the EOI is what libjpeg expects regardless.
            static const JOCTET eoi[2] = {0xFF, JPEG_EOI};
            WARNMS(info, JWRN_JPEG_EOF);
            src->next_input_byte = eoi;
            src->bytes_in_buffer = sizeof eoi;
            return TRUE;
        }
        src->offset += got;
        src->bytes_in_buffer = size_t(got);
        return TRUE;
    };
    // Large segments (ICC profiles, maker notes) are stepped over without reading them.
    own.skip_input_data = [](j_decompress_ptr info, long count) {
        auto *src = static_cast<Source *>(info->src);
        if (count <= 0)
            return;
        if (size_t(count) <= src->bytes_in_buffer) {
            src->next_input_byte += count;
            src->bytes_in_buffer -= size_t(count);
            return;
        }
        qint64 rest = count - qint64(src->bytes_in_buffer);
        src->bytes_in_buffer = 0;
        // Counted in the bytes libjpeg is fed: the left-out ranges do not count.
        while (rest > 0) {
            const qint64 step = std::min(rest, src->passLeftOut() - src->offset);
            src->offset += step;
            rest -= step;
        }
    };
    own.bytes_in_buffer = 0;
    own.next_input_byte = nullptr;
    m_info.src = &own;
}

bool JpegReader::readHeader()
{
    if (setjmp(m_error.jump))
        return false;
    setUp();
    jpeg_read_header(&m_info, TRUE);
    m_headerRead = true;
    return true;
}

QSize JpegReader::storedSize() const
{
    return m_headerRead ? QSize(int(m_info.image_width), int(m_info.image_height)) : QSize();
}

bool JpegReader::isCmyk() const
{
    return m_info.jpeg_color_space == JCS_CMYK || m_info.jpeg_color_space == JCS_YCCK;
}

bool JpegReader::isGrey() const
{
    return m_info.jpeg_color_space == JCS_GRAYSCALE;
}

qint64 JpegReader::coefficientBytes() const
{
    if (!m_headerRead ||
        (!m_info.progressive_mode && m_info.comps_in_scan >= m_info.num_components))
        return 0;
    // Each component's blocks, whole MCUs of them both ways.
    qint64 bytes = 0;
    for (int c = 0; c < m_info.num_components; ++c) {
        const jpeg_component_info &comp = m_info.comp_info[c];
        const qint64 columns = roundUp(comp.width_in_blocks, comp.h_samp_factor);
        const qint64 rows = roundUp(comp.height_in_blocks, comp.v_samp_factor);
        bytes += columns * rows * qint64(sizeof(JBLOCK));
    }
    return bytes;
}

qint64 JpegReader::plannedMemory() const
{
    const qint64 outputRow = roundUp(m_info.output_width, 64);
    qint64 rows = 0;
    for (int c = 0; c < m_info.num_components; ++c) {
        const jpeg_component_info &comp = m_info.comp_info[c];
        const qint64 width = roundUp(qint64(comp.width_in_blocks) * comp.DCT_scaled_size, 64);
        // The main buffer: row groups of an iMCU row with their context, at most five
        // iMCU rows high (at 1/8, where an iMCU row is a single row of blocks).
        rows += width * 5 * comp.v_samp_factor * comp.DCT_scaled_size;
        // The upsampler's rows, two sets at the output's width.
        rows += outputRow * 2 * m_info.max_v_samp_factor;
    }
    // Colour conversion and the merged upsampler's spare row, four samples a pixel.
    rows += outputRow * 4 * 2;
    return HeaderMemory + chunkBytes() + coefficientBytes() + rows;
}

bool JpegReader::setScale(int denominator, bool fast)
{
    if (setjmp(m_error.jump))
        return false;
    m_info.scale_num = 1;
    m_info.scale_denom = unsigned(denominator);
    // The BGRA and ARGB orders put 0xFF in the fourth byte, as Format_RGB32 wants.
    m_info.out_color_space = isCmyk()                          ? JCS_CMYK
                             : Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA
                                                               : JCS_EXT_ARGB;
    if (fast) {
        m_info.dct_method = JDCT_IFAST;
        m_info.do_fancy_upsampling = FALSE;
    }
    jpeg_calc_output_dimensions(&m_info);
    if (m_info.out_color_components != 4)
        ERREXIT(&m_info, JERR_BAD_J_COLORSPACE);
    return true;
}

QSize JpegReader::outputSize() const
{
    return QSize(int(m_info.output_width), int(m_info.output_height));
}

QList<int> JpegReader::dcOnlyComponents() const
{
    QList<int> ids;
    for (int c = 0; c < m_info.num_components; ++c)
        if (m_info.comp_info[c].DCT_scaled_size == 1)
            ids.append(m_info.comp_info[c].component_id);
    return ids;
}

bool JpegReader::leaveOut(const QList<ByteRange> &ranges)
{
    if (ranges.isEmpty())
        return true;
    Source &own = m_source;
    // The buffer holds the bytes just before `offset`, from one read that no range cut.
    const qint64 next = own.offset - qint64(own.bytes_in_buffer);
    if (ranges.first().begin < next)
        return false;
    own.leftOut = ranges;
    own.nextLeftOut = 0;
    if (ranges.first().begin < own.offset) {
        own.bytes_in_buffer = size_t(ranges.first().begin - next);
        own.offset = ranges.first().begin;
    }
    m_info.do_block_smoothing = FALSE;
    return true;
}

bool JpegReader::decode(uchar *bits, qsizetype bytesPerLine)
{
    if (setjmp(m_error.jump))
        return false;
    fillRows(&m_info, bits, bytesPerLine, nullptr);
    return true;
}

bool JpegReader::decode(uchar *bits, qsizetype bytesPerLine, const RowGate &until)
{
    if (setjmp(m_error.jump))
        return false;
    fillRows(&m_info, bits, bytesPerLine, &until);
    return true;
}

bool JpegReader::decodeTop(uchar *bits, qsizetype bytesPerLine, int rows)
{
    return decode(bits, bytesPerLine, [rows](int) { return rows; });
}

JpegReader::Intervals JpegReader::intervals() const
{
    Intervals result;
    if (!m_headerRead || m_info.progressive_mode || m_info.arith_code ||
        m_info.comps_in_scan != m_info.num_components || m_info.do_fancy_upsampling ||
        m_info.restart_interval == 0)
        return result;
    // As libjpeg lays out the scan when it starts it: a scan of one component has MCUs of
    // one block, an interleaved one of the largest sampling factors' blocks.
    result.restartInterval = int(m_info.restart_interval);
    if (m_info.num_components == 1) {
        result.mcusPerRow = int(m_info.comp_info[0].width_in_blocks);
        result.mcuRows = int(m_info.comp_info[0].height_in_blocks);
        result.mcuHeight = DCTSIZE;
    } else {
        const int width = m_info.max_h_samp_factor * DCTSIZE;
        result.mcuHeight = m_info.max_v_samp_factor * DCTSIZE;
        result.mcusPerRow = int((m_info.image_width + unsigned(width) - 1) / unsigned(width));
        result.mcuRows = int((m_info.image_height + unsigned(result.mcuHeight) - 1) /
                             unsigned(result.mcuHeight));
    }
    result.denominator = int(m_info.scale_denom / m_info.scale_num);
    return result;
}

void JpegReader::fillRows(j_decompress_ptr info, uchar *bits, qsizetype bytesPerLine,
                          const RowGate *until)
{
    jpeg_start_decompress(info);
    JDIMENSION limit = until ? 0 : info->output_height;
    while (info->output_scanline < info->output_height) {
        if (until && info->output_scanline >= limit) {
            limit = JDIMENSION(
                std::clamp((*until)(int(info->output_scanline)), 0, int(info->output_height)));
            if (limit <= info->output_scanline) {
                // The rest is another decode's: nothing is left to check here.
                jpeg_abort_decompress(info);
                return;
            }
        }
        // libjpeg hands out at most rec_outbuf_height (up to 4) rows a call.
        JSAMPROW rows[4];
        const int count = int(std::min({info->output_height - info->output_scanline, 4u,
                                        until ? limit - info->output_scanline : 4u}));
        for (int i = 0; i < count; ++i)
            rows[i] = bits + qsizetype(info->output_scanline + unsigned(i)) * bytesPerLine;
        jpeg_read_scanlines(info, rows, JDIMENSION(count));
    }
    jpeg_finish_decompress(info);
}

} // namespace vuk
