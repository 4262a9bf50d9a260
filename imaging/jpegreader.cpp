#include "imaging/jpegreader.h"

#include "imaging/safefile.h"

#include <jerror.h>

#include <algorithm>

namespace vuk {

namespace {

// No encoder writes more; a crafted stream of thousands of tiny scans would make a
// progressive decode take minutes. The same limit as TurboJPEG's TJFLAG_LIMITSCANS.
constexpr int MaxScans = 500;
// A backstop beside the caller's own size checks: libjpeg's whole working memory,
// coefficient buffers included, may not exceed this (448 MB of coefficients and change).
constexpr long MaxLibjpegMemory = 512L << 20;

JpegReader::Failure failureOf(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF:   // "Premature end of JPEG file"
    case JWRN_HIT_MARKER: // "... premature end of data segment": cut inside a scan
    case JERR_INPUT_EOF:
        return JpegReader::Failure::Truncated;
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE: // more than MaxLibjpegMemory asked for
        return JpegReader::Failure::NoMemory;
    default:
        return JpegReader::Failure::Corrupt;
    }
}

// The callbacks below run inside libjpeg and may end in a longjmp: they hold nothing
// with a destructor.

void outputNothing(j_common_ptr) {}

void noSourceAction(j_decompress_ptr) {}

} // namespace

JpegReader::JpegReader(QByteArrayView data) : m_data(data) {}

JpegReader::JpegReader(SafeFile &file, qsizetype chunkBytes)
{
    m_fileSource.file = &file;
    m_fileSource.chunkBytes = std::max<qsizetype>(chunkBytes, 2);
}

JpegReader::~JpegReader()
{
    // Safe on a struct that jpeg_create_decompress never filled: it was zeroed.
    jpeg_destroy_decompress(&m_info);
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
    // some cameras and editors leave and which cost no picture data.
    m_error.emit_message = [](j_common_ptr info, int level) {
        if (level < 0 && info->err->msg_code != JWRN_EXTRANEOUS_DATA)
            info->err->error_exit(info);
    };
    m_error.output_message = outputNothing;
    m_info.err = &m_error;
    jpeg_create_decompress(&m_info);
    m_info.mem->max_memory_to_use = MaxLibjpegMemory;

    m_progress.progress_monitor = [](j_common_ptr info) {
        if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MaxScans) {
            static_cast<ErrorManager *>(info->err)->failure = Failure::TooManyScans;
            info->err->error_exit(info);
        }
    };
    m_info.progress = &m_progress;

    if (!m_fileSource.file) {
        jpeg_mem_src(&m_info, reinterpret_cast<const uchar *>(m_data.data()),
                     static_cast<unsigned long>(m_data.size()));
        return;
    }
    FileSource &src = m_fileSource;
    src.failure = &m_error.failure;
    src.buffer = static_cast<JOCTET *>(m_info.mem->alloc_large(
        reinterpret_cast<j_common_ptr>(&m_info), JPOOL_PERMANENT, size_t(src.chunkBytes)));
    src.init_source = noSourceAction;
    src.term_source = noSourceAction;
    src.resync_to_restart = jpeg_resync_to_restart;
    src.fill_input_buffer = [](j_decompress_ptr info) -> boolean {
        auto *src = static_cast<FileSource *>(info->src);
        qint64 got = src->file->readSome(src->offset, reinterpret_cast<char *>(src->buffer),
                                         src->chunkBytes);
        if (got < 0) {
            *src->failure = Failure::ReadError;
            ERREXIT(info, JERR_FILE_READ);
        }
        if (got == 0) {
            // The warning fails the decode; the EOI is what libjpeg expects regardless.
            WARNMS(info, JWRN_JPEG_EOF);
            src->buffer[0] = 0xFF;
            src->buffer[1] = JPEG_EOI;
            got = 2;
        } else {
            src->offset += got;
        }
        src->next_input_byte = src->buffer;
        src->bytes_in_buffer = size_t(got);
        return TRUE;
    };
    // Large segments (ICC profiles, maker notes) are stepped over without reading them.
    src.skip_input_data = [](j_decompress_ptr info, long count) {
        auto *src = static_cast<FileSource *>(info->src);
        if (count <= 0)
            return;
        if (size_t(count) <= src->bytes_in_buffer) {
            src->next_input_byte += count;
            src->bytes_in_buffer -= size_t(count);
            return;
        }
        src->offset += count - qint64(src->bytes_in_buffer);
        src->bytes_in_buffer = 0;
    };
    src.bytes_in_buffer = 0;
    src.next_input_byte = nullptr;
    m_info.src = &src;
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

int JpegReader::componentCount() const
{
    return m_info.num_components;
}

qint64 JpegReader::coefficientBytes() const
{
    if (!m_headerRead ||
        (!m_info.progressive_mode && m_info.comps_in_scan >= m_info.num_components))
        return 0;
    // Each component's blocks, its rows of blocks rounded up to its vertical sampling.
    qint64 bytes = 0;
    for (int c = 0; c < m_info.num_components; ++c) {
        const jpeg_component_info &comp = m_info.comp_info[c];
        const qint64 rows = (qint64(comp.height_in_blocks) + comp.v_samp_factor - 1) /
                            comp.v_samp_factor * comp.v_samp_factor;
        bytes += qint64(comp.width_in_blocks) * rows * DCTSIZE2 * qint64(sizeof(JCOEF));
    }
    return bytes;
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

bool JpegReader::decode(uchar *bits, qsizetype bytesPerLine)
{
    if (setjmp(m_error.jump))
        return false;
    fillRows(&m_info, bits, bytesPerLine);
    return true;
}

void JpegReader::fillRows(j_decompress_ptr info, uchar *bits, qsizetype bytesPerLine)
{
    jpeg_start_decompress(info);
    while (info->output_scanline < info->output_height) {
        // libjpeg hands out at most rec_outbuf_height (up to 4) rows a call.
        JSAMPROW rows[4];
        const int count = int(std::min(info->output_height - info->output_scanline, 4u));
        for (int i = 0; i < count; ++i)
            rows[i] = bits + qsizetype(info->output_scanline + unsigned(i)) * bytesPerLine;
        jpeg_read_scanlines(info, rows, JDIMENSION(count));
    }
    jpeg_finish_decompress(info);
}

} // namespace vuk
