// Collecting rows on several threads gives exactly what one thread gives.

#include "report/row_collector.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <random>
#include <sched.h>
#include <set>
#include <stdexcept>
#include <thread>

namespace report {
namespace {

// Each block writes its rows where its records start, so what a block drops
// moves every later block down; the cases drop at the ends of blocks and of
// the whole range as well as all through it.
TEST(RowCollector, AnyThreadCountGivesTheRowsOfOneLoopInOrder)
{
    constexpr std::size_t kCount = 100'003; // not a multiple of any block count
    std::mt19937 random(7);
    std::vector<std::uint8_t> third(kCount);
    for (std::uint8_t& k : third)
        k = random() % 3 == 0 ? 1 : 0;
    const struct {
        const char* name;
        std::function<bool(std::size_t)> keep;
    } cases[] = {
        { "every_record", [](std::size_t) { return true; } },
        { "none", [](std::size_t) { return false; } },
        { "a_third_at_random", [&](std::size_t r) { return third[r] != 0; } },
        { "all_but_the_first", [](std::size_t r) { return r != 0; } },
        { "all_but_the_last", [](std::size_t r) { return r != kCount - 1; } },
        { "the_first_half", [](std::size_t r) { return r < kCount / 2; } },
        { "the_last_record", [](std::size_t r) { return r == kCount - 1; } },
    };
    for (const auto& c : cases) {
        QList<std::int32_t> expected;
        for (std::size_t r = 0; r < kCount; ++r) {
            if (c.keep(r))
                expected.append(std::int32_t(r));
        }
        for (const unsigned threads : { 1u, 2u, 3u, 7u, 64u }) {
            SCOPED_TRACE(testing::Message() << c.name << " on " << threads << " threads");
            const QList<std::int32_t> rows = collectRows(kCount, c.keep, threads);
            EXPECT_EQ(rows, expected);
            EXPECT_EQ(rows.capacity(), rows.size()) << "the rows keep room they do not fill";
        }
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

TEST(RowCollector, ThreadCountFollowsTheAffinityMask)
{
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    if (CPU_COUNT(&original) < 2)
        GTEST_SKIP() << "one CPU: no smaller mask to set";
    const unsigned quota = usableCpus(); // the mask as it is, and any quota
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &original))
            allowed.push_back(cpu);
    for (const std::size_t count : { std::size_t { 1 }, std::size_t { 2 } }) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (std::size_t i = 0; i < count; ++i)
            CPU_SET(allowed[i], &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        EXPECT_EQ(usableCpus(), std::min<unsigned>(unsigned(count), quota)) << count << " CPUs allowed";
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
}

TEST(RowCollector, CgroupQuotaGivesWholeCpus)
{
    const struct {
        const char* name;
        std::string_view cpuMax;
        std::optional<unsigned> cpus;
    } v2[] = {
        { "no_quota", "max 100000", std::nullopt },
        { "two", "200000 100000", 2u },
        { "one_and_a_half_rounds_up", "150000 100000", 2u },
        { "a_tenth_is_one", "10000 100000", 1u },
        { "garbage", "lots", std::nullopt },
        { "zero_period", "100000 0", std::nullopt },
    };
    for (const auto& c : v2)
        EXPECT_EQ(cpusOfQuota(c.cpuMax), c.cpus) << c.name;
    EXPECT_EQ(cpusOfQuota(-1, 100000), std::nullopt) << "v1 without a quota";
    EXPECT_EQ(cpusOfQuota(400000, 100000), 4u);
}

// The threads of one collection do the next one too, and stop with the last holder.
TEST(RowCollector, ThreadsAreKeptBetweenCollectionsAndStopWithTheLastHolder)
{
    std::shared_ptr<CollectorPool> pool = CollectorPool::shared();
    std::mutex mutex;
    std::set<std::thread::id> seen;
    const auto keep = [&](std::size_t) {
        const std::lock_guard lock(mutex);
        seen.insert(std::this_thread::get_id());
        return true;
    };
    (void)collectRows(kRecordsPerCollectorThread * 4, keep, 4);
    const std::size_t threads = pool->threadCount();
    EXPECT_EQ(threads, 3u) << "the caller does a block itself";
    (void)collectRows(kRecordsPerCollectorThread * 4, keep, 4);
    EXPECT_EQ(pool->threadCount(), threads) << "new threads were started";
    // Blocks go to whichever thread is free, so a thread may sit one collection out.
    seen.erase(std::this_thread::get_id());
    EXPECT_LE(seen.size(), threads) << "more threads did the work than the pool has";
    const std::weak_ptr<CollectorPool> held = pool;
    pool.reset();
    EXPECT_TRUE(held.expired()) << "the pool outlived its last holder";
}

// Threads that cannot be had leave their blocks to the threads there are,
// down to the caller alone; every block still runs, once.
TEST(RowCollector, FewerThreadsThanBlocksStillRunEveryBlockOnce)
{
    for (const std::size_t limit : { std::size_t { 0 }, std::size_t { 1 }, std::size_t { 2 } }) {
        SCOPED_TRACE(limit);
        CollectorPool pool(limit);
        std::mutex mutex;
        std::vector<int> runs(8, 0);
        std::set<std::thread::id> threads;
        pool.run(runs.size(), [&](std::size_t block) {
            const std::lock_guard lock(mutex);
            ++runs[block];
            threads.insert(std::this_thread::get_id());
        });
        EXPECT_EQ(runs, std::vector<int>(8, 1));
        EXPECT_EQ(pool.threadCount(), limit);
        EXPECT_LE(threads.size(), limit + 1);
    }
}

TEST(RowCollector, MoreRecordsThanRowsCanIndexAreRefused)
{
    EXPECT_THROW((void)collectRows(
                     std::size_t { 1 } << 31, [](std::size_t) { return true; }, 1),
        std::length_error);
}

} // namespace
} // namespace report
