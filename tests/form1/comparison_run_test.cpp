// The comparison's pass over plain data: on the pool's threads it finds what
// it finds on one, and a cancelled run hands nothing on.

#include "form1/comparison_run.h"

#include "form1/comparison_rules.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace form1 {
namespace {

using report::contract::RecordBitmap;

// `records` upper-cased names, every third holding "AN"; FilterText holds
// every other record, and every fifth is hidden.
ComparisonInput inputOf(std::size_t records)
{
    auto column = std::make_shared<ColumnSnapshot>();
    ComparisonInput input;
    input.records = records;
    input.filterText = RecordBitmap::ofSize(records);
    input.visible = RecordBitmap::ofSize(records);
    input.gridFilter = RecordBitmap::filled(records);
    for (std::size_t r = 0; r < records; ++r) {
        column->upper += r % 3 == 0 ? QStringLiteral("BRANDT") : QStringLiteral("TOBIN");
        column->ends.push_back(column->upper.size());
        column->kept.push_back(0);
        if (r % 2 == 0)
            input.filterText.set(r);
        if (r % 5 != 0)
            input.visible.set(r);
    }
    input.column = column;
    input.pattern = std::make_shared<const forms::LikePattern>(customPattern(QStringLiteral("an")));
    return input;
}

// Waits for a run's result, which a pool thread hands on.
struct Gate {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<ComparisonResult> result;

    ComparisonRun::Done deliver()
    {
        return [this](ComparisonResult r) {
            const std::lock_guard lock(mutex);
            result = std::move(r);
            done.notify_all();
        };
    }
    ComparisonResult wait()
    {
        std::unique_lock lock(mutex);
        done.wait(lock, [this] { return result.has_value(); });
        return *result;
    }
};

TEST(ComparisonRun, OnThePoolFindsWhatOneThreadFinds)
{
    constexpr std::size_t kRecords = 300'000; // several blocks
    Gate here;
    ComparisonRun(inputOf(kRecords), here.deliver()).runHere();
    const ComparisonResult one = here.wait();

    Gate pooled;
    ComparisonRun run(inputOf(kRecords), pooled.deliver());
    run.start(*QThreadPool::globalInstance());
    const ComparisonResult many = pooled.wait();

    EXPECT_EQ(one.filterTextCount, kRecords / 2);
    EXPECT_EQ(one.freshCount, kRecords / 3);
    // Fresh and visible: every third record but every fifth.
    EXPECT_EQ(one.standingCount, kRecords / 3 - kRecords / 15);
    EXPECT_EQ(many.filterTextCount, one.filterTextCount);
    EXPECT_EQ(many.freshCount, one.freshCount);
    EXPECT_EQ(many.standingCount, one.standingCount);
    EXPECT_EQ(many.disagreements, one.disagreements);
    ASSERT_EQ(many.listed.size(), kListed);
    for (std::size_t i = 0; i < kListed; ++i)
        EXPECT_EQ(many.listed[i].record, one.listed[i].record);
    // Record 0 is hidden since Reset though both rules show it; record 1
    // neither shows; record 2 only FilterText does.
    EXPECT_EQ(one.listed[0].record, 0);
    EXPECT_EQ(one.listed[1].record, 2);
}

TEST(ComparisonRun, CancelledRunHandsNothingOn)
{
    std::atomic<int> delivered = 0;
    ComparisonRun run(inputOf(100'000), [&](ComparisonResult) { ++delivered; });
    run.cancel();
    run.start(*QThreadPool::globalInstance());
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(delivered, 0);
}

} // namespace
} // namespace form1
