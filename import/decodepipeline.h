#pragma once

// Qt
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSize>

// Local
#include "imaging/imageload.h"
#include "imaging/jpegbands.h"
#include "import/coefficientpool.h"
#include "import/loadplan.h"

// std
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vuk {

// Decodes a list of image files on worker threads, a bounded window ahead of the consumer,
// who takes the results in list order. Only the window's results (decoding or decoded, not
// yet taken) are held, so memory stays bounded however long the list is. Once what is left
// fits the window the largest file starts first, so that the last decode to finish is a
// short one.
// Decodes also start only while the memory their plans need together stays within a
// budget, in the order they were picked; a file above the whole budget is decoded alone.
//
// A worker with no file to start helps a decode that shares its bands (a JPEG with
// restart markers, JpegBandWork), within the budget too; there is a worker per core even
// when there are fewer files.
//
// The coefficient memory of a decode that keeps all its coefficients (a progressive JPEG)
// is kept when it ends, while files remain, for the next decode that needs the same
// size: it counts against the budget while it waits, and is given up first when a decode
// needs the room.
//
// The pipeline object belongs to the consumer's thread. take() and next() block; a consumer
// that must not block (the window import on the GUI thread) checks isReady(i) and, while
// it is false, waits for resultReady(i), then takes the result. The workers start in the
// constructor, so a result may be ready before anyone connects: check isReady first.
// resultReady is emitted from a worker thread: connections to objects of the consumer's
// thread are queued.
class DecodePipeline : public QObject, private JpegBandHelpers
{
    Q_OBJECT

public:
    // `paths` are the files' own bytes, as loadImage wants them. `jobs` < 1 means one
    // worker per core; the window is twice the number of workers. `memoryBudget` < 1 means
    // the machine's: memoryBudgetFor(availableMemory()), read as the pipeline starts.
    DecodePipeline(QList<QByteArray> paths, QSize box, int jobs = 0, qint64 memoryBudget = 0,
                   QObject *parent = nullptr);
    // Cancels and waits for the workers.
    ~DecodePipeline() override;

    int count() const { return int(m_paths.size()); }
    qint64 memoryBudget() const { return m_memoryBudget; }
    int jobs() const { return m_jobs; }
    int window() const { return m_window; }
    // The index that next() takes.
    int nextIndex() const;

    // True once result `index` has been decoded and not yet taken.
    bool isReady(int index) const;
    // Waits for result `index` and hands it over. Results before it that were not taken
    // are dropped, and taking moves the window on. An index already taken or out of range,
    // or any index after cancel(), gives an ImageLoad with an error.
    ImageLoad take(int index);
    ImageLoad next() { return take(nextIndex()); }

    // Stops starting new work and drops what is in flight; returns without waiting for the
    // decodes that are running (the destructor waits for them).
    void cancel();
    bool isCancelled() const;

    // Results started and not yet taken, now and at the most so far; never above window().
    int heldCount() const;
    int peakHeldCount() const;
    // Decodes started so far.
    int startedCount() const;
    // Decodes that ran at the same time, at the most so far.
    int peakDecodingCount() const;
    // Decodes that were given the coefficient memory of an earlier one.
    int reusedBlockCount() const;
    // Runs of bands that workers decoded for another worker's decode.
    int helpedRunCount() const;

signals:
    void resultReady(int index);

private:
    using Blocks = CoefficientPool::Blocks;
    enum class Admission
    {
        Admitted,
        Dropped,
        Cancelled
    };
    void work();
    // With the lock held, which they give up while they decode.
    void decodeNext(std::unique_lock<std::mutex> &lock);
    void help(std::unique_lock<std::mutex> &lock, const std::shared_ptr<JpegBandWork> &work);
    Admission admit(int index, std::unique_lock<std::mutex> &lock, LoadPlan &plan, Blocks &blocks,
                    std::vector<Blocks> &released);
    // With the lock held:
    bool canStart() const;
    // Picks the largest file not started within the window.
    int pick();
    // The offered work with the most bands left that fits the budget; drops the works
    // that have none left.
    std::shared_ptr<JpegBandWork> workToHelp();
    int helpersOf(const std::shared_ptr<JpegBandWork> &work) const;
    int held() const;

    void offer(const std::shared_ptr<JpegBandWork> &work) override;

    const QList<QByteArray> m_paths;
    std::vector<qint64> m_sizes; // the files' sizes when the pipeline started
    const QSize m_box;
    const qint64 m_memoryBudget;
    int m_jobs = 1;
    int m_window = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_workAvailable;
    std::condition_variable m_resultAvailable;
    std::vector<std::optional<ImageLoad>> m_results;
    std::vector<char> m_picked; // indices a worker has taken up
    int m_nextToStart = 0;      // the first index not picked
    int m_nextToTake = 0;
    int m_peakHeld = 0;
    int m_started = 0;
    std::deque<int> m_toAdmit; // picked, waiting for their turn and their memory
    int m_unfinished = 0;      // picked and not yet decoded or dropped
    qint64 m_memoryInUse = 0;
    int m_decoding = 0;
    int m_peakDecoding = 0;
    bool m_cancelled = false;
    CoefficientPool m_pool; // counted in the budget
    std::vector<std::shared_ptr<JpegBandWork>> m_offered;
    std::vector<const JpegBandWork *> m_helping; // a work for each helper at work
    int m_helpedRuns = 0;

    std::vector<std::thread> m_workers;
};

} // namespace vuk
