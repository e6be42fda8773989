#pragma once

// The bookkeeping of a freeze probe: each ping sent to a window and the
// answer it got, from which the longest wait and the 99th percentile follow.
// A ping still unanswered counts as a wait up to the moment asked, so that
// a window frozen when the probe stops shows its freeze so far.
//
//   PingLedger ledger;
//   ledger.sent(1, t0);
//   ledger.answered(1, t0 + 5ms);
//   ledger.summary(now).longest;  // 5 ms
//
// Knows nothing of the window system: times are given by the caller.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tools {

struct FreezeSummary {
    std::chrono::nanoseconds longest { 0 };
    std::chrono::nanoseconds p99 { 0 };
    std::size_t pings = 0;
    std::size_t answered = 0;
    std::size_t pending = 0;
};

class PingLedger {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    void sent(std::uint32_t sequence, TimePoint at);
    // An answer to a ping never sent, or already answered, is ignored.
    void answered(std::uint32_t sequence, TimePoint at);
    [[nodiscard]] FreezeSummary summary(TimePoint now) const;
    // Starts a new stretch: the answered waits are forgotten, the pings still
    // waiting keep their send times and count in the new stretch.
    void restart();

private:
    std::unordered_map<std::uint32_t, TimePoint> m_waiting;
    std::vector<std::chrono::nanoseconds> m_waits;
    std::size_t m_sentInStretch = 0;
};

} // namespace tools
