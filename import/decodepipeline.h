#pragma once

// Qt
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSize>

// Local
#include "imaging/imageload.h"
#include "imaging/jpegblocks.h"
#include "import/loadplan.h"

// std
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vuk {

// Decodes a list of image files on worker threads, a bounded window ahead of the consumer,
// who takes the results in list order. Only the window's results (decoding or decoded, not
// yet taken) are held, so memory stays bounded however long the list is. Decodes also
// start only while the memory their plans need together stays within a budget, in list
// order; a file above the whole budget is decoded alone.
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
class DecodePipeline : public QObject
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

signals:
    void resultReady(int index);

private:
    void work();
    enum class Admission
    {
        Admitted,
        Dropped,
        Cancelled
    };
    using Blocks = std::unique_ptr<JpegBlocks>;
    Admission admit(int index, std::unique_lock<std::mutex> &lock, LoadPlan &plan, Blocks &blocks,
                    std::vector<Blocks> &released);
    // With the lock held: the kept memory of `bytes`, or new empty blocks.
    Blocks blocksFor(qint64 bytes, std::vector<Blocks> &released);
    // With the lock held: gives kept memory up, oldest first, while the budget is exceeded.
    void keepWithinBudget(std::vector<Blocks> &released);

    const QList<QByteArray> m_paths;
    const QSize m_box;
    const qint64 m_memoryBudget;
    int m_jobs = 1;
    int m_window = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_workAvailable;
    std::condition_variable m_resultAvailable;
    std::vector<std::optional<ImageLoad>> m_results;
    int m_nextToStart = 0;
    int m_nextToTake = 0;
    int m_peakHeld = 0;
    int m_started = 0;
    int m_nextToAdmit = 0;
    qint64 m_memoryInUse = 0;
    int m_decoding = 0;
    int m_peakDecoding = 0;
    bool m_cancelled = false;
    // Coefficient memory of finished decodes, oldest first; counted in the budget.
    std::vector<Blocks> m_spareBlocks;
    qint64 m_spareBytes = 0;
    int m_reusedBlocks = 0;

    std::vector<std::thread> m_workers;
};

} // namespace vuk
