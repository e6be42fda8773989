// Collecting rows on several threads gives exactly what one thread gives.

#include "report/row_collector.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace report {
namespace {

TEST(RowCollector, AnyThreadCountGivesTheRowsOfOneLoopInOrder)
{
    constexpr std::size_t kCount = 100'003; // not a multiple of any block count
    std::vector<std::uint8_t> keep(kCount);
    std::mt19937 random(7);
    for (std::uint8_t& k : keep)
        k = random() % 3 == 0 ? 1 : 0;
    QList<std::int32_t> expected;
    for (std::size_t r = 0; r < kCount; ++r) {
        if (keep[r])
            expected.append(std::int32_t(r));
    }
    std::vector<std::int32_t> scratch;
    for (const unsigned threads : { 1u, 2u, 3u, 7u, 64u }) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(collectRows(
                      kCount, [&](std::size_t r) { return keep[r] != 0; }, scratch, threads),
            expected);
    }
    EXPECT_EQ(collectRows(
                  0, [](std::size_t) { return true; }, 4),
        QList<std::int32_t>());
}

TEST(RowCollector, AnErrorInAnyBlockReachesTheCaller)
{
    constexpr std::size_t kCount = 200'000;
    const auto failLate = [](std::size_t r) {
        if (r == kCount - 1)
            throw std::runtime_error("late");
        return true;
    };
    EXPECT_THROW((void)collectRows(kCount, failLate, 2), std::runtime_error);
}

} // namespace
} // namespace report
