#include "report/collector_pool.h"

#include <algorithm>
#include <system_error>

namespace report {

std::shared_ptr<CollectorPool> CollectorPool::shared()
{
    static std::mutex mutex;
    static std::weak_ptr<CollectorPool> current;
    const std::lock_guard lock(mutex);
    std::shared_ptr<CollectorPool> pool = current.lock();
    if (!pool) {
        pool = std::make_shared<CollectorPool>();
        current = pool;
    }
    return pool;
}

CollectorPool::~CollectorPool()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

std::size_t CollectorPool::threadCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_threads.size();
}

void CollectorPool::grow(std::size_t threads)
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

void CollectorPool::run(std::size_t blocks, const Block& block)
{
    if (blocks == 0)
        return;
    const std::lock_guard oneJob(m_runMutex);
    {
        const std::lock_guard lock(m_mutex);
        grow(blocks - 1);
    }
    std::unique_lock lock(m_mutex);
    m_job = Job { &block, 0, blocks, 0 };
    m_work.notify_all();
    drain(lock);
    m_done.wait(lock, [this] { return m_job.next == m_job.blocks && m_job.running == 0; });
    m_job = Job {};
}

void CollectorPool::drain(std::unique_lock<std::mutex>& lock)
{
    while (m_job.next < m_job.blocks) {
        const std::size_t taken = m_job.next++;
        ++m_job.running;
        const Block* block = m_job.block;
        lock.unlock();
        (*block)(taken);
        lock.lock();
        if (--m_job.running == 0 && m_job.next == m_job.blocks)
            m_done.notify_all();
    }
}

void CollectorPool::work()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_work.wait(lock, [this] { return m_stopping || m_job.next < m_job.blocks; });
        if (m_stopping)
            return;
        drain(lock);
    }
}

} // namespace report
