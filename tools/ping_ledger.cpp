#include "ping_ledger.h"

#include <algorithm>

namespace tools {

void PingLedger::sent(std::uint32_t sequence, TimePoint at)
{
    m_waiting[sequence] = at;
    ++m_sentInStretch;
}

void PingLedger::answered(std::uint32_t sequence, TimePoint at)
{
    const auto ping = m_waiting.find(sequence);
    if (ping == m_waiting.end())
        return;
    m_waits.push_back(at - ping->second);
    m_waiting.erase(ping);
}

FreezeSummary PingLedger::summary(TimePoint now) const
{
    std::vector<std::chrono::nanoseconds> waits = m_waits;
    for (const auto& [sequence, at] : m_waiting)
        waits.push_back(now - at);
    FreezeSummary result;
    result.pings = m_sentInStretch;
    result.answered = m_waits.size();
    result.pending = m_waiting.size();
    if (waits.empty())
        return result;
    std::sort(waits.begin(), waits.end());
    result.longest = waits.back();
    // The nearest rank: the smallest wait that at least 99% of waits do not exceed.
    const std::size_t rank = (waits.size() * 99 + 99) / 100;
    result.p99 = waits[rank - 1];
    return result;
}

void PingLedger::restart()
{
    m_waits.clear();
    m_sentInStretch = m_waiting.size();
}

} // namespace tools
