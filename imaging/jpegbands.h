#pragma once

#include "imaging/jpegreader.h"

#include <QByteArray>
#include <QByteArrayView>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace vuk {

class SafeFile;

// The rows of one JPEG decode, shared out in bands to other threads. A sequential
// Huffman-coded stream with restart markers can be decoded from the start of any restart
// interval: a band's decode gets the file's tables with the band's height, then the
// intervals that hold its rows. The decoding thread works down from the top and other
// threads take bands from the bottom, until the two meet; every band is pixel for pixel
// what the whole decode gives, as long as no output row needs its neighbours across a band
// edge (plain upsampling, which the thumbnail settings choose).
//
// Bands start where a restart interval starts a row of MCUs; a band's restart markers are
// renumbered to read 0, 1, 2 … from its start, as libjpeg expects.
class JpegBandWork
{
public:
    // What the work reads: the file's first bytes, holding every segment before the scan,
    // and the data in memory or the file (which must outlive the work's helpers).
    struct Input
    {
        QByteArrayView head;
        QByteArrayView data;
        SafeFile *file = nullptr;
    };

    // A work for the decode that `reader` is set up for (header read, scale set), writing
    // into `bits`; null when its stream cannot be shared out or is too small to be worth it.
    static std::shared_ptr<JpegBandWork> create(const JpegReader &reader, const Input &input,
                                                uchar *bits, qsizetype bytesPerLine);
    JpegBandWork(const JpegBandWork &) = delete;
    JpegBandWork &operator=(const JpegBandWork &) = delete;

    // Runs on a helper thread: decodes one run of bands from the bottom of what nobody has
    // claimed; false when nothing is left to take (then and ever after).
    bool help();
    // Bands nobody has claimed yet.
    int unclaimed() const;
    // The most one help() holds at once.
    qint64 helpMemory() const { return m_helpMemory; }

    // For the decoding thread: how far, from output row `row`, it may decode; `row` itself
    // once the rest is taken.
    int claimFrom(int row);
    // For the decoding thread, once it is done: lets no one start another band, waits for
    // the helpers still reading its input, and returns the first failure of any band.
    JpegReader::Failure finish();

    // A run is short, so that the decoding thread, once it meets the runs taken from below,
    // waits for little.
    static constexpr qsizetype MaxRunBytes = qsizetype(512) << 10;

private:
    JpegBandWork() = default;
    // Finds where each band's data begins and ends; false when the scan is not as its
    // header says, or a band holds more data than a run may.
    bool walk();
    JpegReader::Failure decodeRun(int first, int end);
    int outputRowOf(int band) const;

    // The stream's segments that a band's decode needs, its height at `heightAt`.
    QByteArray m_header;
    qsizetype m_heightAt = 0;
    qint64 m_scanStart = 0;
    Input m_input;
    uchar *m_bits = nullptr;
    qsizetype m_bytesPerLine = 0;
    int m_width = 0;
    int m_outputHeight = 0;
    int m_imageHeight = 0;
    int m_denominator = 1;
    int m_mcuHeight = 0;
    int m_mcuRowsPerBand = 0;
    int m_intervalsPerBand = 0;
    int m_bandCount = 0;
    qint64 m_libjpegMemory = 0;
    qint64 m_helpMemory = 0;

    std::once_flag m_walked;
    bool m_cuttable = false;
    bool m_walkedOnce = false;
    std::vector<qint64> m_begins; // where each band's entropy-coded data begins
    std::vector<qint64> m_ends;   // and where it ends

    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_front = 0;   // bands before it are the decoding thread's
    int m_back = 0;    // bands from it on are helpers'
    int m_running = 0; // helpers in help()
    bool m_finished = false;
    JpegReader::Failure m_failure = JpegReader::Failure::None;
};

// Threads of the caller that may take bands of a decode. Thread-safe.
class JpegBandHelpers
{
public:
    virtual ~JpegBandHelpers() = default;
    // Hands `work` to idle threads, which call help() while it returns true and
    // helpMemory() fits them; returns at once.
    virtual void offer(const std::shared_ptr<JpegBandWork> &work) = 0;
};

// Decodes with `reader` (header read, scale set) into `bits`, sharing bands out to `helpers`
// where the stream allows it, otherwise alone. False with `failure` set when the decode or
// any band of it fails; returns only once no helper writes into `bits` any more.
bool decodeSharingBands(JpegReader &reader, const JpegBandWork::Input &input, uchar *bits,
                        qsizetype bytesPerLine, JpegBandHelpers *helpers,
                        JpegReader::Failure &failure);

} // namespace vuk
