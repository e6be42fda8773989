// The worker thread and its queue: everything arrives in order, a failure
// arrives as a message, and cancelling stops a worker that waits for room.

#include "tests/support/printers.h"

#include "data/background_reader.h"
#include "data/read_error.h"
#include "data/sample_rows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace data {
namespace {

using State = BackgroundReader::State;
using namespace std::chrono_literals;

// Takes blocks as the GUI thread would, until the reader has ended.
std::vector<RowBlock> drain(BackgroundReader& reader)
{
    std::vector<RowBlock> blocks;
    while (reader.state() == State::Reading) {
        if (std::optional<RowBlock> block = reader.takeBlock())
            blocks.push_back(std::move(*block));
        else
            std::this_thread::sleep_for(1ms);
    }
    return blocks;
}

TEST(BackgroundReader, DeliversTheHeaderAndEveryBlockInOrder)
{
    std::atomic<int> notified = 0;
    BackgroundReader reader(
        [](RowSink& sink) { generateSampleRows(1000, sink, 64); }, [&] { ++notified; }, 2);
    const std::vector<RowBlock> blocks = drain(reader);
    EXPECT_EQ(reader.state(), State::Finished);
    EXPECT_EQ(reader.captions(), SampleGenerator::captions());
    EXPECT_EQ(reader.progressTotal(), 1000);
    ASSERT_EQ(blocks.size(), 16u);
    SampleGenerator generator;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].field(0, 0), generator.next().name) << "block " << i;
        for (qsizetype skip = 1; skip < blocks[i].rowCount(); ++skip)
            (void)generator.next();
    }
    // The header, each block and the end.
    EXPECT_EQ(notified.load(), 1 + 16 + 1);
}

TEST(BackgroundReader, FailureEndsWithItsMessageOnceTheBlocksAreTaken)
{
    BackgroundReader reader(
        [](RowSink& sink) {
            sink.header({ u"a"_qs }, 0);
            RowBlock block(1);
            block.append({ u"x"_qs });
            sink.rows(std::move(block));
            throw ReadError(u"Cannot open f.csv: line 3 has 2 fields, the header has 1"_qs);
        },
        [] {});
    const std::vector<RowBlock> blocks = drain(reader);
    EXPECT_EQ(blocks.size(), 1u) << "the block before the error comes first";
    EXPECT_EQ(reader.state(), State::Failed);
    EXPECT_EQ(reader.error(), u"Cannot open f.csv: line 3 has 2 fields, the header has 1"_qs);
}

TEST(BackgroundReader, CancelStopsAWorkerWaitingForRoom)
{
    std::atomic<bool> stoppedEarly = false;
    BackgroundReader reader(
        [&](RowSink& sink) {
            generateSampleRows(1'000'000, sink, 16);
            stoppedEarly = true;
        },
        [] {}, 1);
    while (!reader.captions())
        std::this_thread::sleep_for(1ms);
    reader.cancel();
    EXPECT_TRUE(stoppedEarly.load()) << "cancel returned before the worker ended";
    EXPECT_EQ(reader.state(), State::Cancelled);
    EXPECT_FALSE(reader.takeBlock());
}

} // namespace
} // namespace data
