#pragma once

// Threads left to run on their own, counted, so that the program's end can
// give those still running a moment to finish.
//
//   LiveThreads& readers = *new LiveThreads;   // never destroyed: a thread may outlive its wait
//   readers.started();
//   std::thread([&readers] { ...; readers.ended(); }).detach();
//   readers.waitForNone(std::chrono::milliseconds(500));   // at the end

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace threads {

class LiveThreads {
public:
    /// Counts a thread about to start.
    void started()
    {
        const std::lock_guard lock(m_mutex);
        ++m_count;
    }
    /// Counts a thread's end: the last thing it does.
    void ended()
    {
        const std::lock_guard lock(m_mutex);
        --m_count;
        m_ended.notify_all();
    }
    /// Returns once none is running, or after `most` whatever runs.
    void waitForNone(std::chrono::milliseconds most)
    {
        std::unique_lock lock(m_mutex);
        m_ended.wait_for(lock, most, [&] { return m_count == 0; });
    }
    /// Returns once none is running.
    void waitForNone()
    {
        std::unique_lock lock(m_mutex);
        m_ended.wait(lock, [&] { return m_count == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    int m_count = 0;
};

} // namespace threads
