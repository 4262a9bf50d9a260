#pragma once

#include <QByteArrayView>
#include <QSize>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace vuk {

class SafeFile;

// One libjpeg decompression, of data in memory or of a file read in chunks, so that a
// decode holds no more of the compressed data than one chunk.
//
// libjpeg reports an error (and, here, every warning that costs picture data) by calling
// back; the callback jumps straight back into the step that called the library, which
// returns false. Those steps hold no object with a destructor, so the jump skips nothing
// that must be cleaned up. After a failed step the reader is done; the destructor frees
// everything libjpeg allocated. One reader per thread.
class JpegReader
{
public:
    enum class Failure
    {
        None,
        Truncated,    // the data ends before the picture does
        Corrupt,      // damaged or not a JPEG
        NoMemory,     // libjpeg's working memory could not be had
        TooManyScans, // a progressive stream of more scans than any encoder writes
        ReadError,    // the file could not be read; SafeFile::error() says why
    };

    // The data must outlive the reader.
    explicit JpegReader(QByteArrayView data);
    // Reads `file` from its start, `chunkBytes` at a time; the file must outlive the reader.
    JpegReader(SafeFile &file, qsizetype chunkBytes);
    ~JpegReader();
    JpegReader(const JpegReader &) = delete;
    JpegReader &operator=(const JpegReader &) = delete;

    // Reads the markers up to the first scan.
    bool readHeader();
    // After readHeader():
    QSize storedSize() const;
    bool isCmyk() const; // CMYK or YCCK, as Adobe writes them
    int componentCount() const;
    // What the whole frame's DCT coefficients take when the stream keeps them all until
    // its last scan (progressive, or one scan per component); 0 when it decodes row by row.
    qint64 coefficientBytes() const;

    // Chooses the output: the stored size divided by `denominator` (1, 2, 4 or 8), rounded
    // up. `fast` trades a little accuracy for speed (fast integer DCT, plain upsampling),
    // for pictures that are reduced further anyway. Colour comes out as Format_RGB32
    // pixels, CMYK as its four stored (inverted) inks.
    bool setScale(int denominator, bool fast);
    QSize outputSize() const;

    // Decodes every row into `bits`, rows `bytesPerLine` apart, outputSize() large.
    bool decode(uchar *bits, qsizetype bytesPerLine);

    Failure failure() const { return m_error.failure; }

private:
    struct ErrorManager : jpeg_error_mgr
    {
        std::jmp_buf jump;
        Failure failure = Failure::None;
    };
    // Reads the file from the descriptor on demand; skipped segments are not read at all.
    struct FileSource : jpeg_source_mgr
    {
        SafeFile *file = nullptr;
        qint64 offset = 0;
        qsizetype chunkBytes = 0;
        JOCTET *buffer = nullptr;
        Failure *failure = nullptr;
    };

    void setUp();
    static void fillRows(j_decompress_ptr info, uchar *bits, qsizetype bytesPerLine);

    jpeg_decompress_struct m_info{};
    ErrorManager m_error{};
    jpeg_progress_mgr m_progress{};
    FileSource m_fileSource{};
    QByteArrayView m_data;
    bool m_headerRead = false;
};

} // namespace vuk
