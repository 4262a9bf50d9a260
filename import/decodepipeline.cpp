#include "import/decodepipeline.h"

// Qt
#include <QThread>

// std
#include <algorithm>

// POSIX
#include <sys/stat.h>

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

qint64 fileSize(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 ? qint64(st.st_size) : 0;
}

} // namespace

DecodePipeline::DecodePipeline(QList<QByteArray> paths, QSize box, int jobs, qint64 memoryBudget,
                               QObject *parent)
    : QObject(parent), m_paths(std::move(paths)), m_box(box),
      m_memoryBudget(memoryBudget > 0 ? memoryBudget : memoryBudgetFor(availableMemory())),
      m_results(m_paths.size()), m_picked(size_t(m_paths.size()), 0)
{
    if (jobs < 1)
        jobs = std::max(1, QThread::idealThreadCount());
    // Workers beyond the files help decode them.
    m_jobs = jobs;
    m_window = 2 * m_jobs;
    m_sizes.reserve(size_t(m_paths.size()));
    for (const QByteArray &path : m_paths)
        m_sizes.push_back(fileSize(path));
    m_workers.reserve(m_jobs);
    for (int i = 0; i < m_jobs; ++i)
        m_workers.emplace_back([this] { work(); });
}

DecodePipeline::~DecodePipeline()
{
    // Without the cancel, a worker waiting for room in the window would never wake and the join
    // would hang.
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
        while (m_nextToStart < count() && m_picked[size_t(m_nextToStart)])
            ++m_nextToStart;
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
    return held();
}

int DecodePipeline::held() const
{
    const int end = std::min(count(), m_nextToTake + m_window);
    return int(std::count(m_picked.begin() + m_nextToTake, m_picked.begin() + end, 1));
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
    return m_pool.reuses();
}

int DecodePipeline::helpedRunCount() const
{
    std::lock_guard lock(m_mutex);
    return m_helpedRuns;
}

bool DecodePipeline::canStart() const
{
    return m_nextToStart < count() && m_nextToStart < m_nextToTake + m_window;
}

// In list order while the window holds back what is left: a file picked ahead of the
// consumer's next one would hold a place in the window while the consumer waits. Once
// the rest fits the window, the largest goes first.
int DecodePipeline::pick()
{
    int best = m_nextToStart;
    if (count() <= m_nextToTake + m_window)
        for (int i = m_nextToStart + 1; i < count(); ++i)
            if (!m_picked[size_t(i)] && m_sizes[size_t(i)] > m_sizes[size_t(best)])
                best = i;
    m_picked[size_t(best)] = 1;
    while (m_nextToStart < count() && m_picked[size_t(m_nextToStart)])
        ++m_nextToStart;
    m_peakHeld = std::max(m_peakHeld, held());
    ++m_unfinished;
    m_toAdmit.push_back(best);
    return best;
}

void DecodePipeline::offer(const std::shared_ptr<JpegBandWork> &work)
{
    {
        std::lock_guard lock(m_mutex);
        m_offered.push_back(work);
    }
    m_workAvailable.notify_all();
}

// Bands left for each thread on the work: helpers spread over the decodes that have the
// most left.
std::shared_ptr<JpegBandWork> DecodePipeline::workToHelp()
{
    std::shared_ptr<JpegBandWork> best;
    double most = 0;
    for (auto it = m_offered.begin(); it != m_offered.end();) {
        const int left = (*it)->unclaimed();
        if (left == 0) {
            it = m_offered.erase(it);
            continue;
        }
        const double share = double(left) / (2 + helpersOf(*it));
        if (share > most &&
            m_memoryInUse + m_pool.bytes() + (*it)->helpMemory() <= m_memoryBudget) {
            best = *it;
            most = share;
        }
        ++it;
    }
    return best;
}

// Waits, with `lock` held, until the decode of `index` may start: those picked before it
// have started and its memory fits the budget beside the decodes running. Kept memory does
// not hold a decode back: it is given to the decode, or given up to make room.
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
               (m_toAdmit.front() == index &&
                (m_decoding == 0 || m_memoryInUse + memory <= m_memoryBudget));
    });
    if (m_cancelled)
        return Admission::Cancelled;
    m_toAdmit.erase(std::find(m_toAdmit.begin(), m_toAdmit.end(), index));
    if (index < m_nextToTake)
        return Admission::Dropped;
    ++m_started;
    m_memoryInUse += memory;
    blocks = m_pool.take(plan.blockBytes, released);
    // The last decode has started: what is kept would only wait.
    m_pool.trim(m_nextToStart < count() || !m_toAdmit.empty() ? m_memoryBudget - m_memoryInUse : 0,
                released);
    m_peakDecoding = std::max(m_peakDecoding, ++m_decoding);
    // The next index may fit beside this one.
    m_workAvailable.notify_all();
    return Admission::Admitted;
}

// Runs on each worker thread: start the next file the window allows, or else help a
// decode that shares its bands, until every file is decoded.
void DecodePipeline::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::shared_ptr<JpegBandWork> helped;
        m_workAvailable.wait(lock, [&] {
            if (m_cancelled || canStart())
                return true;
            helped = workToHelp();
            return helped || (m_nextToStart >= count() && m_unfinished == 0);
        });
        if (m_cancelled)
            return;
        if (canStart())
            decodeNext(lock);
        else if (helped)
            help(lock, helped);
        else
            return;
    }
}

int DecodePipeline::helpersOf(const std::shared_ptr<JpegBandWork> &work) const
{
    return int(std::count(m_helping.begin(), m_helping.end(), work.get()));
}

void DecodePipeline::help(std::unique_lock<std::mutex> &lock,
                          const std::shared_ptr<JpegBandWork> &work)
{
    const qint64 memory = work->helpMemory();
    m_memoryInUse += memory;
    m_helping.push_back(work.get());
    lock.unlock();
    const bool helped = work->help();
    lock.lock();
    m_helping.erase(std::find(m_helping.begin(), m_helping.end(), work.get()));
    m_memoryInUse -= memory;
    m_helpedRuns += helped ? 1 : 0;
    m_workAvailable.notify_all();
}

// Picks a file, waits for its turn and its memory, decodes it outside the lock and hands
// the result over unless it was dropped meanwhile.
void DecodePipeline::decodeNext(std::unique_lock<std::mutex> &lock)
{
    const int index = pick();
    LoadPlan plan;
    Blocks blocks;
    // Memory given up is unmapped outside the lock.
    std::vector<Blocks> released;
    const Admission admission = admit(index, lock, plan, blocks, released);
    if (admission != Admission::Admitted) {
        --m_unfinished;
        m_workAvailable.notify_all();
        return;
    }
    lock.unlock();
    released.clear();
    ImageLoad load = loadImage(m_paths[index], m_box, plan.limits, {blocks.get(), this});
    lock.lock();
    m_memoryInUse -= plan.memory;
    --m_decoding;
    --m_unfinished;
    // Kept while some decode is still to start.
    const bool more = m_nextToStart < count() || !m_toAdmit.empty();
    m_pool.keep(std::move(blocks), more ? m_memoryBudget - m_memoryInUse : 0, released);
    const bool kept = !m_cancelled && index >= m_nextToTake;
    if (kept)
        m_results[index] = std::move(load);
    lock.unlock();
    released.clear();
    m_workAvailable.notify_all();
    if (kept) {
        m_resultAvailable.notify_all();
        emit resultReady(index);
    }
    lock.lock();
}

} // namespace vuk
