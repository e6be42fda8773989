#pragma once

// Threads kept from one piece of work to the next, shared by the whole
// process: the grid's row collection and the reader's parse of a big file.
//
//   std::shared_ptr<WorkerPool> pool = WorkerPool::shared();   // a grid holds one
//   pool->run(4, [&](std::size_t block) { scan(block); });     // blocks 0..3, then returns
//
//   WorkerPool::Started parse = pool->start(8, parseRange);    // the pool's threads alone
//   forwardInOrder();                                          // while the caller does this
//   parse.wait();                                              // or let it go out of scope
//
// One pool serves every caller of the process. It lives while anyone holds
// it, and its threads stop when the last holder lets it go. Several callers
// may run work at once: each job's blocks are taken in order, the oldest
// job's first, and a caller of run() does blocks of its own job itself, so
// a short job never waits for a long one to end. A thread that cannot be
// started leaves the work to those that could, down to the calling thread
// alone.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace threads {

class WorkerPool {
    struct Job;

public:
    using Block = std::function<void(std::size_t block)>;
    static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

    /// Blocks started by start(), which end by the time wait() returns.
    class Started {
    public:
        Started(Started&& other) noexcept;
        Started& operator=(Started&&) = delete;
        Started(const Started&) = delete;
        ~Started() { wait(); }
        /// Runs blocks not yet taken on the calling thread, then returns once
        /// every block has returned.
        void wait();

    private:
        friend class WorkerPool;
        Started(WorkerPool& pool, std::unique_ptr<Job> job);
        WorkerPool* m_pool;
        std::unique_ptr<Job> m_job;
    };

    /// The process's pool, made when no one holds it, of at most
    /// sharedThreadLimit() threads however many blocks a job has.
    [[nodiscard]] static std::shared_ptr<WorkerPool> shared();
    /// Twice the CPUs the process could use at its start, and at least 64.
    [[nodiscard]] static std::size_t sharedThreadLimit();

    /// A pool of at most `maxThreads` threads besides the caller's; fewer
    /// when the system has no more to give.
    explicit WorkerPool(std::size_t maxThreads = kNoLimit)
        : m_maxThreads(maxThreads)
    {
    }
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Runs block(0) .. block(blocks - 1), on up to `blocks` threads with the
    /// calling one, and returns once every block has returned. `block` must
    /// not throw.
    void run(std::size_t blocks, const Block& block);
    /// Starts block(0) .. block(blocks - 1) on up to `blocks` of the pool's
    /// threads and returns at once. Blocks are taken in order, so a block
    /// may wait for one before it; `block` must outlive the result and not throw.
    [[nodiscard]] Started start(std::size_t blocks, const Block& block);
    /// The threads started so far, the calling thread not counted.
    [[nodiscard]] std::size_t threadCount() const;

private:
    struct Job {
        const Block* block = nullptr;
        std::size_t next = 0; // the next block to take
        std::size_t blocks = 0;
        std::size_t running = 0; // blocks taken and not yet returned
        [[nodiscard]] bool hasBlocks() const { return next < blocks; }
        [[nodiscard]] bool isDone() const { return next == blocks && running == 0; }
    };

    void grow(std::size_t threads);
    void work();
    void enqueue(Job& job, std::size_t threads);
    /// Takes and runs blocks of `job` until none is left; `lock` is held between them.
    void drain(Job& job, std::unique_lock<std::mutex>& lock);
    /// Drains `job` on the calling thread, waits for its blocks and forgets it.
    void finish(Job& job);
    void runOne(Job& job, std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::list<Job*> m_jobs; // oldest first
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
    std::size_t m_maxThreads;
};

} // namespace threads
