#pragma once

// A measurement made in a process of its own, its results sent back through
// a pipe: so that it can be stopped at a time bound, or so that its memory is
// its own and gone afterwards.
//
//   bench::ChildProcess child([&](int out) { return bench::writeAll(out, &figures, sizeof figures); });
//   if (child.waitForData(2.0) && child.read(&figures, sizeof figures)) ...
//   // otherwise child.kill(); the destructor waits for it either way

#include <cstddef>
#include <functional>
#include <sys/types.h>

namespace bench {

class ChildProcess {
public:
    /// Forks. The child runs `work` with the write end of the pipe and ends
    /// at once, running no destructor of the parent's objects, with status
    /// 0 where `work` returned true.
    explicit ChildProcess(const std::function<bool(int out)>& work);
    /// Closes the read end and waits for the child to end.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Whether the fork and the pipe were made.
    [[nodiscard]] bool isRunning() const { return m_child > 0; }
    /// Reads exactly `size` bytes from the child; false when it ended first.
    bool read(void* data, std::size_t size);
    /// Waits up to `seconds` for the child to send something; false at the bound.
    bool waitForData(double seconds);
    /// Stops the child at once.
    void kill();

private:
    pid_t m_child = -1;
    int m_in = -1;
};

/// Writes exactly `size` bytes to `out`; false when it cannot.
bool writeAll(int out, const void* data, std::size_t size);

} // namespace bench
