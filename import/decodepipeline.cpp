#include "import/decodepipeline.h"

// Qt
#include <QThread>

// std
#include <algorithm>

// Local
#include "import/loadplan.h"
#include "import/memorybudget.h"

namespace vuk {

namespace {

ImageLoad failedLoad(const QString &reason)
{
    return {QImage(), QSize(), reason};
}

ImageLoad cancelledLoad()
{
    return failedLoad(QStringLiteral("読み込みは取り消されました"));
}

} // namespace

DecodePipeline::DecodePipeline(QList<QByteArray> paths, QSize box, int jobs, qint64 memoryBudget,
                               QObject *parent)
    : QObject(parent), m_paths(std::move(paths)), m_box(box),
      m_memoryBudget(memoryBudget > 0 ? memoryBudget : memoryBudgetFor(availableMemory())),
      m_results(m_paths.size())
{
    if (jobs < 1)
        jobs = std::max(1, QThread::idealThreadCount());
    // No more workers than files: the rest would only start and stop.
    m_jobs = std::max(1, std::min(jobs, int(m_paths.size())));
    m_window = 2 * m_jobs;
    m_workers.reserve(m_jobs);
    for (int i = 0; i < m_jobs; ++i)
        m_workers.emplace_back([this] { work(); });
}

DecodePipeline::~DecodePipeline()
{
    cancel();
    for (std::thread &worker : m_workers)
        worker.join();
}

int DecodePipeline::nextIndex() const
{
    std::lock_guard lock(m_mutex);
    return m_nextToTake;
}

bool DecodePipeline::isReady(int index) const
{
    std::lock_guard lock(m_mutex);
    return index >= 0 && index < count() && m_results[index].has_value();
}

ImageLoad DecodePipeline::take(int index)
{
    std::unique_lock lock(m_mutex);
    if (m_cancelled)
        return cancelledLoad();
    if (index < m_nextToTake || index >= count())
        return failedLoad(QStringLiteral("%1 番目の画像はありません").arg(index + 1));
    if (index > m_nextToTake) {
        for (int skipped = m_nextToTake; skipped < index; ++skipped)
            m_results[skipped].reset();
        m_nextToTake = index;
        m_nextToStart = std::max(m_nextToStart, index);
        m_nextToAdmit = std::max(m_nextToAdmit, index);
        m_workAvailable.notify_all();
    }
    m_resultAvailable.wait(lock, [&] { return m_cancelled || m_results[index].has_value(); });
    if (!m_results[index])
        return cancelledLoad();
    ImageLoad result = std::move(*m_results[index]);
    m_results[index].reset();
    m_nextToTake = index + 1;
    lock.unlock();
    m_workAvailable.notify_all();
    return result;
}

void DecodePipeline::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        for (std::optional<ImageLoad> &result : m_results)
            result.reset();
    }
    m_workAvailable.notify_all();
    m_resultAvailable.notify_all();
}

bool DecodePipeline::isCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

int DecodePipeline::heldCount() const
{
    std::lock_guard lock(m_mutex);
    return m_nextToStart - m_nextToTake;
}

int DecodePipeline::peakHeldCount() const
{
    std::lock_guard lock(m_mutex);
    return m_peakHeld;
}

int DecodePipeline::startedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

int DecodePipeline::peakDecodingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_peakDecoding;
}

int DecodePipeline::reusedBlockCount() const
{
    std::lock_guard lock(m_mutex);
    return m_reusedBlocks;
}

DecodePipeline::Blocks DecodePipeline::blocksFor(qint64 bytes, std::vector<Blocks> &released)
{
    if (bytes <= 0)
        return {};
    const auto same = std::find_if(m_spareBlocks.begin(), m_spareBlocks.end(),
                                   [&](const Blocks &b) { return b->bytes() == bytes; });
    if (same != m_spareBlocks.end()) {
        Blocks blocks = std::move(*same);
        m_spareBlocks.erase(same);
        m_spareBytes -= blocks->bytes();
        ++m_reusedBlocks;
        return blocks;
    }
    // Memory of another size waits for no one while this decode maps its own.
    if (!m_spareBlocks.empty()) {
        m_spareBytes -= m_spareBlocks.front()->bytes();
        released.push_back(std::move(m_spareBlocks.front()));
        m_spareBlocks.erase(m_spareBlocks.begin());
    }
    return std::make_unique<JpegBlocks>();
}

void DecodePipeline::keepWithinBudget(std::vector<Blocks> &released)
{
    while (!m_spareBlocks.empty() && m_memoryInUse + m_spareBytes > m_memoryBudget) {
        m_spareBytes -= m_spareBlocks.front()->bytes();
        released.push_back(std::move(m_spareBlocks.front()));
        m_spareBlocks.erase(m_spareBlocks.begin());
    }
}

// Waits, with `lock` held, until the decode of `index` may start: those before it have
// started and its memory fits the budget beside the decodes running. Kept memory does not
// hold a decode back: it is given to the decode, or given up to make room.
DecodePipeline::Admission DecodePipeline::admit(int index, std::unique_lock<std::mutex> &lock,
                                                LoadPlan &plan, Blocks &blocks,
                                                std::vector<Blocks> &released)
{
    lock.unlock();
    plan = planThumbnailLoad(m_paths[index], m_box);
    if (m_box.isEmpty())
        plan.limits = LoadLimits(); // nothing is streamed at full size
    const qint64 memory = plan.memory;
    lock.lock();
    m_workAvailable.wait(lock, [&] {
        return m_cancelled || index < m_nextToTake ||
               (m_nextToAdmit == index &&
                (m_decoding == 0 || m_memoryInUse + memory <= m_memoryBudget));
    });
    if (m_cancelled)
        return Admission::Cancelled;
    if (index < m_nextToTake)
        return Admission::Dropped;
    ++m_nextToAdmit;
    ++m_started;
    m_memoryInUse += memory;
    blocks = blocksFor(plan.blockBytes, released);
    keepWithinBudget(released);
    // The last decode has started: what is kept would only wait.
    if (m_nextToAdmit >= count()) {
        for (Blocks &spare : m_spareBlocks)
            released.push_back(std::move(spare));
        m_spareBlocks.clear();
        m_spareBytes = 0;
    }
    m_peakDecoding = std::max(m_peakDecoding, ++m_decoding);
    // The next index may fit beside this one.
    m_workAvailable.notify_all();
    return Admission::Admitted;
}

// Runs on each worker thread: claim the next index the window allows, wait for its turn
// and its memory, decode it outside the lock, hand the result over unless it was dropped
// meanwhile.
void DecodePipeline::work()
{
    for (;;) {
        int index = 0;
        LoadPlan plan;
        Blocks blocks;
        // Memory given up is unmapped outside the lock.
        std::vector<Blocks> released;
        {
            std::unique_lock lock(m_mutex);
            m_workAvailable.wait(lock, [&] {
                return m_cancelled || m_nextToStart >= count() ||
                       m_nextToStart < m_nextToTake + m_window;
            });
            if (m_cancelled || m_nextToStart >= count())
                return;
            index = m_nextToStart++;
            m_peakHeld = std::max(m_peakHeld, m_nextToStart - m_nextToTake);
            const Admission admission = admit(index, lock, plan, blocks, released);
            if (admission == Admission::Cancelled)
                return;
            if (admission == Admission::Dropped)
                continue;
        }
        released.clear();
        ImageLoad load = loadImage(m_paths[index], m_box, plan.limits, {blocks.get()});
        bool kept = false;
        {
            std::lock_guard lock(m_mutex);
            m_memoryInUse -= plan.memory;
            --m_decoding;
            // Kept while some decode is still to start.
            if (blocks && blocks->bytes() > 0 && m_nextToAdmit < count() &&
                m_memoryInUse + m_spareBytes + blocks->bytes() <= m_memoryBudget) {
                m_spareBytes += blocks->bytes();
                m_spareBlocks.push_back(std::move(blocks));
            }
            if (m_cancelled)
                return;
            kept = index >= m_nextToTake;
            if (kept)
                m_results[index] = std::move(load);
        }
        blocks.reset();
        m_workAvailable.notify_all();
        if (kept) {
            m_resultAvailable.notify_all();
            emit resultReady(index);
        }
    }
}

} // namespace vuk
