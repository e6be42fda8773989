#pragma once

// How a sort on another thread hears that it should stop: it calls step()
// at each comparison or key made, and every few thousand steps the flag is
// read; once set, SortStopped unwinds the sort, which drops what it has
// half done and leaves the caller's rows alone.
//
//   StopCheck check(&stop);
//   try { for (...) { check.step(); ... } } catch (const SortStopped&) { return false; }

#include <atomic>
#include <cstdint>

namespace report {

/// Thrown through a sort when another thread has asked it to stop.
struct SortStopped { };

class StopCheck {
public:
    explicit StopCheck(const std::atomic<bool>* stop)
        : m_stop(stop)
    {
    }
    void step()
    {
        if (m_stop && (++m_steps & 0x3fff) == 0 && m_stop->load(std::memory_order_relaxed))
            throw SortStopped {};
    }
    /// Reads the flag now, whatever the count of steps.
    void now() const
    {
        if (m_stop && m_stop->load(std::memory_order_relaxed))
            throw SortStopped {};
    }
    [[nodiscard]] const std::atomic<bool>* flag() const { return m_stop; }

private:
    const std::atomic<bool>* m_stop;
    std::uint32_t m_steps = 0;
};

} // namespace report
