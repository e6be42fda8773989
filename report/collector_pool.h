#pragma once

// The threads that collectRows() spreads its blocks over, kept from one
// collection to the next.
//
//   std::shared_ptr<CollectorPool> pool = CollectorPool::shared();   // a grid holds one
//   pool->run(4, [&](std::size_t block) { scan(block); });           // blocks 0..3, then returns
//
// One pool serves every grid of the process. It lives while anyone holds
// it, and its threads stop when the last holder lets it go: a grid holds it
// for its whole life, so the threads stop with the last grid. A thread that
// cannot be started leaves the work to those that could, down to the
// calling thread alone.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace report {

class CollectorPool {
public:
    using Block = std::function<void(std::size_t block)>;
    static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

    /// The process's pool, made when no one holds it.
    [[nodiscard]] static std::shared_ptr<CollectorPool> shared();

    /// A pool of at most `maxThreads` threads besides the caller's; fewer
    /// when the system has no more to give.
    explicit CollectorPool(std::size_t maxThreads = kNoLimit)
        : m_maxThreads(maxThreads)
    {
    }
    ~CollectorPool();
    CollectorPool(const CollectorPool&) = delete;
    CollectorPool& operator=(const CollectorPool&) = delete;

    /// Runs block(0) .. block(blocks - 1), on up to `blocks` threads with the
    /// calling one, and returns once every block has returned. `block` must
    /// not throw.
    void run(std::size_t blocks, const Block& block);
    /// The threads started so far, the calling thread not counted.
    [[nodiscard]] std::size_t threadCount() const;

private:
    struct Job {
        const Block* block = nullptr;
        std::size_t next = 0; // the next block to take
        std::size_t blocks = 0;
        std::size_t running = 0; // blocks taken and not yet returned
    };

    void grow(std::size_t threads);
    void work();
    /// Takes and runs blocks of the current job until none is left; `lock` is held between them.
    void drain(std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::mutex m_runMutex; // one job at a time
    Job m_job;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
    std::size_t m_maxThreads;
};

} // namespace report
