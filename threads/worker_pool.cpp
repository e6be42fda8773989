#include "threads/worker_pool.h"

#include "threads/usable_cpus.h"

#include <algorithm>
#include <system_error>

namespace threads {

std::size_t WorkerPool::sharedThreadLimit()
{
    // Callers size their jobs by the CPUs, but a job may have a block per
    // column: a file of a million columns asked for a million threads, and
    // took every process id the system had before it was refused.
    constexpr std::size_t kAtLeast = 64;
    return std::max<std::size_t>(kAtLeast, 2 * std::size_t { usableCpusAtStart() });
}

std::shared_ptr<WorkerPool> WorkerPool::shared()
{
    static std::mutex mutex;
    static std::weak_ptr<WorkerPool> current;
    const std::lock_guard lock(mutex);
    std::shared_ptr<WorkerPool> pool = current.lock();
    if (!pool) {
        pool = std::make_shared<WorkerPool>(sharedThreadLimit());
        current = pool;
    }
    return pool;
}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

std::size_t WorkerPool::threadCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_threads.size();
}

void WorkerPool::grow(std::size_t threads)
{
    while (m_threads.size() < std::min(threads, m_maxThreads)) {
        try {
            m_threads.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // No more threads to be had: the ones there are, and the caller, do the work.
            return;
        }
    }
}

void WorkerPool::enqueue(Job& job, std::size_t threads)
{
    {
        const std::lock_guard lock(m_mutex);
        grow(threads);
        m_jobs.push_back(&job);
    }
    // Only as many threads as the job can use: waking every kept thread for
    // a job of three blocks costs more than the blocks on a busy machine.
    // A thread woken for nothing goes back to sleep; one that is busy now
    // looks for blocks before it sleeps again.
    for (std::size_t k = 0; k < std::min(threads, m_maxThreads); ++k)
        m_work.notify_one();
}

void WorkerPool::run(std::size_t blocks, const Block& block)
{
    if (blocks == 0)
        return;
    Job job { &block, 0, blocks, 0 };
    enqueue(job, blocks - 1);
    finish(job);
}

WorkerPool::Started WorkerPool::start(std::size_t blocks, const Block& block)
{
    auto job = std::make_unique<Job>(Job { &block, 0, blocks, 0 });
    if (blocks > 0)
        enqueue(*job, blocks);
    return Started(*this, std::move(job));
}

void WorkerPool::finish(Job& job)
{
    std::unique_lock lock(m_mutex);
    drain(job, lock);
    m_done.wait(lock, [&] { return job.isDone(); });
    m_jobs.remove(&job);
}

void WorkerPool::runOne(Job& job, std::unique_lock<std::mutex>& lock)
{
    const std::size_t taken = job.next++;
    ++job.running;
    const Block* block = job.block;
    lock.unlock();
    (*block)(taken);
    lock.lock();
    if (--job.running == 0 && !job.hasBlocks())
        m_done.notify_all();
}

void WorkerPool::drain(Job& job, std::unique_lock<std::mutex>& lock)
{
    while (job.hasBlocks())
        runOne(job, lock);
}

void WorkerPool::work()
{
    std::unique_lock lock(m_mutex);
    const auto hasBlocks = [](const Job* job) { return job->hasBlocks(); };
    while (true) {
        m_work.wait(lock, [&] { return m_stopping || std::any_of(m_jobs.begin(), m_jobs.end(), hasBlocks); });
        if (m_stopping)
            return;
        runOne(**std::find_if(m_jobs.begin(), m_jobs.end(), hasBlocks), lock);
    }
}

WorkerPool::Started::Started(WorkerPool& pool, std::unique_ptr<Job> job)
    : m_pool(&pool)
    , m_job(std::move(job))
{
}

WorkerPool::Started::Started(Started&& other) noexcept
    : m_pool(other.m_pool)
    , m_job(std::move(other.m_job))
{
}

void WorkerPool::Started::wait()
{
    if (!m_job)
        return;
    if (m_job->blocks > 0)
        m_pool->finish(*m_job);
    m_job.reset();
}

} // namespace threads
