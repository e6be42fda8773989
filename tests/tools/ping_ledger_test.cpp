// The freeze probe's bookkeeping: a freeze shows as the wait of the first
// ping it held up, however the answers bunch after it, and a freeze that has
// not ended yet still counts.

#include "tools/ping_ledger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tools {
namespace {

using namespace std::chrono_literals;
using TimePoint = PingLedger::TimePoint;

// One ping: sent at `sentAt`, answered at `answeredAt` (never where negative),
// in ms from the start.
struct Ping {
    int sentAt;
    int answeredAt;
};

struct LedgerCase {
    std::string name;
    std::vector<Ping> pings;
    int askedAt;
    std::chrono::milliseconds longest;
    std::chrono::milliseconds p99;
    std::size_t pending;
};

TimePoint at(int ms)
{
    return TimePoint {} + std::chrono::milliseconds(ms);
}

class PingLedgerTest : public testing::TestWithParam<LedgerCase> { };

TEST_P(PingLedgerTest, LongestAndP99)
{
    const LedgerCase& c = GetParam();
    PingLedger ledger;
    std::uint32_t sequence = 0;
    for (const Ping& ping : c.pings)
        ledger.sent(++sequence, at(ping.sentAt));
    sequence = 0;
    for (const Ping& ping : c.pings) {
        ++sequence;
        if (ping.answeredAt >= 0)
            ledger.answered(sequence, at(ping.answeredAt));
    }
    const FreezeSummary summary = ledger.summary(at(c.askedAt));
    EXPECT_EQ(summary.longest, c.longest);
    EXPECT_EQ(summary.p99, c.p99);
    EXPECT_EQ(summary.pings, c.pings.size());
    EXPECT_EQ(summary.pending, c.pending);
    EXPECT_EQ(summary.answered, c.pings.size() - c.pending);
}

std::vector<Ping> steadyThenFrozen()
{
    // 100 pings 10 ms apart, each answered in 1 ms, but for a freeze from
    // 300 ms to 800 ms that holds the pings of 300..790 until 800: waits of
    // 500, 490, … 10 ms, the second longest being the 99th of 100.
    std::vector<Ping> pings;
    for (int t = 0; t < 1000; t += 10)
        pings.push_back({ t, t >= 300 && t < 800 ? 800 : t + 1 });
    return pings;
}

std::vector<Ping> waitsOneToHundred()
{
    std::vector<Ping> pings;
    for (int wait = 1; wait <= 100; ++wait)
        pings.push_back({ 0, wait });
    return pings;
}

INSTANTIATE_TEST_SUITE_P(Cases, PingLedgerTest,
    testing::Values(LedgerCase { "Empty", {}, 100, 0ms, 0ms, 0 },
        LedgerCase { "OneAnswered", { { 0, 5 } }, 100, 5ms, 5ms, 0 },
        LedgerCase { "FreezeIsTheFirstHeldPing", steadyThenFrozen(), 2000, 500ms, 490ms, 0 },
        // The 99th of 100 waits by nearest rank is the 99th smallest.
        LedgerCase { "P99ByNearestRank", waitsOneToHundred(), 200, 100ms, 99ms, 0 },
        LedgerCase {
            "UnansweredCountsUntilAsked", { { 0, 2 }, { 10, -1 }, { 20, -1 } }, 1010, 1000ms, 1000ms, 2 },
        LedgerCase { "AnsweredOutOfOrder", { { 0, 30 }, { 10, 12 }, { 20, 22 } }, 100, 30ms, 30ms, 0 }),
    [](const testing::TestParamInfo<LedgerCase>& info) { return info.param.name; });

TEST(PingLedger, AnswerToNoPingOrAgainIsIgnored)
{
    PingLedger ledger;
    ledger.sent(1, at(0));
    ledger.answered(1, at(3));
    ledger.answered(1, at(900));
    ledger.answered(7, at(900));
    const FreezeSummary summary = ledger.summary(at(1000));
    EXPECT_EQ(summary.longest, 3ms);
    EXPECT_EQ(summary.answered, 1u);
    EXPECT_EQ(summary.pending, 0u);
}

TEST(PingLedger, RestartForgetsAnsweredButKeepsWaiting)
{
    PingLedger ledger;
    ledger.sent(1, at(0));
    ledger.answered(1, at(400));
    ledger.sent(2, at(500));
    ledger.restart();
    // Ping 2 was sent before the restart and its freeze runs on into the new stretch.
    ledger.answered(2, at(700));
    ledger.sent(3, at(710));
    ledger.answered(3, at(711));
    const FreezeSummary summary = ledger.summary(at(800));
    EXPECT_EQ(summary.longest, 200ms);
    EXPECT_EQ(summary.pings, 2u);
    EXPECT_EQ(summary.answered, 2u);
}

} // namespace
} // namespace tools
