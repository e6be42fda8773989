// The kept threads: several callers at once, and work started to run
// while its caller does something else.

#include "threads/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace threads {
namespace {

class Gate {
public:
    void open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    void waitUntilOpen()
    {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [&] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// A short job of one caller ends while another caller's long job still
// holds a thread: a filter typed during a load does not wait for the load.
TEST(WorkerPool, ARunEndsWhileAnotherJobStillRuns)
{
    WorkerPool pool(2);
    Gate gate;
    std::atomic<bool> longJobEnded = false;
    const WorkerPool::Block longJob = [&](std::size_t) {
        gate.waitUntilOpen();
        longJobEnded = true;
    };
    WorkerPool::Started started = pool.start(1, longJob);
    std::vector<int> runs(6, 0);
    pool.run(runs.size(), [&](std::size_t block) { ++runs[block]; });
    EXPECT_EQ(runs, std::vector<int>(6, 1));
    EXPECT_FALSE(longJobEnded);
    gate.open();
    started.wait();
    EXPECT_TRUE(longJobEnded);
}

// Started blocks run on the pool's threads while the caller goes on, each
// once; with no thread to be had, wait() runs them itself.
TEST(WorkerPool, StartedBlocksRunOnThePoolsThreadsOrAtTheWait)
{
    for (const std::size_t limit : { std::size_t { 0 }, std::size_t { 3 } }) {
        SCOPED_TRACE(limit);
        WorkerPool pool(limit);
        std::mutex mutex;
        std::condition_variable ran;
        std::vector<int> runs(3, 0);
        std::set<std::thread::id> threads;
        const WorkerPool::Block block = [&](std::size_t b) {
            {
                const std::lock_guard lock(mutex);
                ++runs[b];
                threads.insert(std::this_thread::get_id());
            }
            ran.notify_all();
        };
        WorkerPool::Started started = pool.start(runs.size(), block);
        if (limit > 0) {
            // Would wait for ever if the blocks waited for the caller.
            std::unique_lock lock(mutex);
            ran.wait(lock, [&] { return runs == std::vector<int>(3, 1); });
            EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
        }
        started.wait();
        EXPECT_EQ(runs, std::vector<int>(3, 1));
        EXPECT_EQ(threads.contains(std::this_thread::get_id()), limit == 0);
    }
}

// A job of more blocks than the process's pool may have threads runs them
// all on the threads it has: a block per column of a million-column file
// must not ask the system for a million threads.
TEST(WorkerPool, TheProcesssPoolKeepsToItsLimitHoweverManyBlocks)
{
    const std::shared_ptr<WorkerPool> pool = WorkerPool::shared();
    std::vector<std::atomic<int>> runs(WorkerPool::sharedThreadLimit() * 4);
    pool->run(runs.size(), [&](std::size_t block) { ++runs[block]; });
    EXPECT_LE(pool->threadCount(), WorkerPool::sharedThreadLimit());
    EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const std::atomic<int>& r) { return r == 1; }));
}

} // namespace
} // namespace threads
