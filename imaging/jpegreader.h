#pragma once

#include "imaging/bytereader.h"
#include "imaging/jpegmemoryguard.h"

#include <QByteArrayView>
#include <QList>
#include <QSize>

#include <csetjmp>
#include <cstdio>
#include <functional>

#include <jpeglib.h>

namespace vuk {

class SafeFile;

// One libjpeg decompression, of data in memory or of a file read in chunks, so that a
// decode holds no more of the compressed data than one chunk. Byte ranges of the input
// can be left out of what libjpeg is fed (scans that the output cannot use).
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
    bool isGrey() const;
    // What the whole frame's DCT coefficients take when the stream keeps them all until
    // its last scan (progressive, or one scan per component); 0 when it decodes row by row.
    // Before decode(), which frees the components' descriptions.
    qint64 coefficientBytes() const;

    // Chooses the output: the stored size divided by `denominator` (1, 2, 4 or 8), rounded
    // up. `fast` trades a little accuracy for speed (fast integer DCT, plain upsampling),
    // for pictures that are reduced further anyway. Colour comes out as Format_RGB32
    // pixels, CMYK as its four stored (inverted) inks.
    bool setScale(int denominator, bool fast);
    QSize outputSize() const;
    // After setScale() and before decode() (libjpeg frees the frame's description when the
    // decode ends): the most libjpeg allocates for this reader from its start to the
    // end of the decode at that scale: the header's tables and the file's chunk, the
    // whole-image coefficients where the stream keeps them, and the row buffers of every
    // component at their scaled widths.
    qint64 plannedMemory() const;
    // After setScale(): the ids of the components decoded with a 1 × 1 inverse DCT, which
    // uses the DC coefficient alone.
    QList<int> dcOnlyComponents() const;

    // After setScale() and before decode(): feeds libjpeg the rest of the input without
    // `ranges` (sorted, apart, counted from the start of the input), which are then never
    // read, and turns block smoothing off, which would otherwise fill in the coefficients
    // of left-out scans by guesswork. False, leaving the input whole, when a range starts
    // before what libjpeg has read.
    bool leaveOut(const QList<ByteRange> &ranges);

    // Holds libjpeg to `bytes` in all, counted from the reader's start: an allocation past
    // them fails the step as NoMemory. Until it is set, the limit is HeaderMemory and the
    // file's chunk, within which reading the header stays.
    static constexpr qint64 HeaderMemory = qint64(512) << 10;
    void setMemoryLimit(qint64 bytes) { m_memory.setLimit(bytes); }
    // Where the coefficients of a stream that keeps them all are laid out (null: memory of
    // the reader's own); before readHeader(). `blocks` must outlive the reader.
    void setBlocks(JpegBlocks *blocks) { m_memory.setBlocks(blocks); }
    // What libjpeg has allocated so far.
    qint64 memoryUsed() const { return m_memory.used(); }

    // Decodes every row into `bits`, rows `bytesPerLine` apart, outputSize() large.
    bool decode(uchar *bits, qsizetype bytesPerLine);
    // The same, asking `until(row)` before it reads output row `row` how far it may read:
    // rows up to the answer, exclusive. An answer of `row` or less ends the decode there,
    // successfully, with the rows below left as they were.
    using RowGate = std::function<int(int row)>;
    bool decode(uchar *bits, qsizetype bytesPerLine, const RowGate &until);
    // Decodes the first `rows` rows only (at most outputSize().height()), into a picture
    // of that height, and stops there: the rest of the data is not read. The reader is then
    // done. For a stream that keeps its coefficients every scan it is fed is read first.
    bool decodeTop(uchar *bits, qsizetype bytesPerLine, int rows);

    // After setScale(): how the single scan of a sequential Huffman-coded stream cuts into
    // restart intervals, for a decode that shares its rows out; restartInterval is 0 for any
    // other stream, and for one whose output needs context across rows (fancy upsampling).
    struct Intervals
    {
        int restartInterval = 0; // MCUs between restart markers
        int mcusPerRow = 0;
        int mcuRows = 0;
        int mcuHeight = 0;   // pixels of the stored picture
        int denominator = 1; // the output is the stored picture reduced this much
    };
    Intervals intervals() const;

    Failure failure() const { return m_error.failure; }
    // How much of a file is read at a time; 0 for data in memory.
    qsizetype chunkBytes() const { return m_source.file ? m_source.chunkBytes : 0; }

private:
    struct ErrorManager : jpeg_error_mgr
    {
        std::jmp_buf jump;
        Failure failure = Failure::None;
    };
    // Hands libjpeg the data in memory, or the file read on demand, a chunk at a time;
    // segments that libjpeg skips and the ranges left out are not read at all.
    struct Source : jpeg_source_mgr
    {
        QByteArrayView data; // when there is no file
        SafeFile *file = nullptr;
        qint64 offset = 0; // where the next read starts: just past the bytes in the buffer
        qsizetype chunkBytes = 0;
        JOCTET *buffer = nullptr;
        Failure *failure = nullptr;
        QList<ByteRange> leftOut;
        qsizetype nextLeftOut = 0;

        // Moves `offset` past the left-out ranges it has reached; returns where the next
        // one begins.
        qint64 passLeftOut();
    };

    void setUp();
    static void fillRows(j_decompress_ptr info, uchar *bits, qsizetype bytesPerLine,
                         const RowGate *until);

    jpeg_decompress_struct m_info{};
    ErrorManager m_error{};
    jpeg_progress_mgr m_progress{};
    JpegMemoryGuard m_memory;
    Source m_source{};
    bool m_headerRead = false;
};

} // namespace vuk
