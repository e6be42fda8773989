// The worker thread and its queue: everything arrives in order, a failure
// arrives as a message, and cancelling stops a worker that waits for room.

#include "tests/data/scratch_dir.h"
#include "tests/support/printers.h"

#include "data/background_reader.h"
#include "data/csv_reader.h"
#include "data/read_error.h"
#include "data/sample_rows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace data {
namespace {

using State = BackgroundReader::State;
using testing::ScratchDir;
using namespace std::chrono_literals;

// Returns once the worker has ended, however long a loaded machine or a
// sanitizer makes it take: a worker that never ends hangs the test, which
// the test runner's own limit then reports, rather than a clock here failing
// a worker that was merely slow.
void waitForTheWorker(const BackgroundReader& reader)
{
    while (!reader.waitForWorker(1s)) { }
}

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

// Hands every call on to the reader's sink, and notes whether the sink ever
// refused a block: the one way a generator stops before its last record.
class RefusalWatch final : public RowSink {
public:
    explicit RefusalWatch(RowSink& sink)
        : m_sink(sink)
    {
    }
    void header(const QStringList& captions, qint64 total) override { m_sink.header(captions, total); }
    bool rows(RowBlock block) override
    {
        const bool taken = m_sink.rows(std::move(block));
        refused = refused || !taken;
        return taken;
    }
    [[nodiscard]] bool stopRequested() const override { return m_sink.stopRequested(); }
    void advanced(qint64 progress) override { m_sink.advanced(progress); }

    bool refused = false;

private:
    RowSink& m_sink;
};

TEST(BackgroundReader, CancelStopsAWorkerWaitingForRoom)
{
    std::atomic<bool> stoppedEarly = false;
    BackgroundReader reader(
        [&](RowSink& sink) {
            RefusalWatch watch(sink);
            generateSampleRows(1'000'000, watch, 16);
            stoppedEarly = watch.refused;
        },
        [] {}, 1);
    while (!reader.captions())
        std::this_thread::sleep_for(1ms);
    reader.cancel();
    EXPECT_EQ(reader.state(), State::Cancelled);
    EXPECT_FALSE(reader.takeBlock());
    waitForTheWorker(reader);
    EXPECT_TRUE(stoppedEarly.load()) << "the worker's blocks were taken after the cancel";
}

// Holds the worker inside its read until the test lets it go, so that a
// cancel can be made while the worker is provably busy.
class Gate {
public:
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }
    void waitUntilOpen()
    {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// A source that never ends, read as the CSV reader reads: a stop request is
// asked after every piece. Cancel returns while the worker is still inside
// its read, and the read stops at its next question.
TEST(BackgroundReader, CancelReturnsAtOnceAndStopsASourceThatNeverEnds)
{
    Gate gate;
    std::atomic<qint64> pieces = 0;
    std::atomic<bool> entered = false;
    auto reader = std::make_unique<BackgroundReader>(
        [&](RowSink& sink) {
            sink.header({ u"a"_qs }, 0);
            entered = true;
            gate.waitUntilOpen();
            while (!sink.stopRequested()) {
                sink.advanced(++pieces);
                ASSERT_LT(pieces.load(), 100'000'000) << "the read went on after the cancel";
            }
        },
        [] {});
    while (!entered)
        std::this_thread::sleep_for(1ms);
    reader->cancel();
    EXPECT_EQ(reader->state(), State::Cancelled) << "cancel returned while the worker was held";
    gate.open();
    waitForTheWorker(*reader);
    EXPECT_EQ(pieces.load(), 0) << "the worker read on after the cancel";
}

// The reader object can go while its worker is held; the worker finds its
// state still there, calls no notification after the cancel, and ends.
TEST(BackgroundReader, DestroyingTheReaderNeverWaitsForTheWorker)
{
    Gate gate;
    std::atomic<bool> entered = false;
    std::atomic<int> notifiedAfterCancel = 0;
    std::atomic<bool> cancelled = false;
    std::weak_ptr<int> alive;
    {
        auto token = std::make_shared<int>(0);
        alive = token;
        BackgroundReader reader(
            [&, token](RowSink& sink) {
                entered = true;
                gate.waitUntilOpen();
                sink.header({ u"a"_qs }, 0);
                RowBlock block(1);
                block.append({ u"x"_qs });
                sink.rows(std::move(block));
            },
            [&] { notifiedAfterCancel += cancelled ? 1 : 0; });
        while (!entered)
            std::this_thread::sleep_for(1ms);
        cancelled = true;
    }
    EXPECT_FALSE(alive.expired()) << "the worker still holds its reader";
    gate.open();
    for (int i = 0; i < 10'000 && !alive.expired(); ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(alive.expired()) << "the worker did not end";
    EXPECT_EQ(notifiedAfterCancel.load(), 0);
}

// A CSV file that is one huge record: the reader is asked to stop inside
// the record, so a cancel ends the read long before the record does.
TEST(BackgroundReader, CancelStopsTheReadInsideAHugeRecord)
{
    ScratchDir dir;
    QByteArray bytes = "Text\n\"";
    bytes += QByteArray(48 << 20, 'x');
    bytes += "\"\n";
    const QString path = dir.write(u"huge.csv"_qs, bytes);
    Gate gate;
    std::atomic<int> reads = 0;
    // Every read of the reader passes here; the first waits for the cancel.
    class CountingRead : public RowSink {
    public:
        CountingRead(RowSink& inner, Gate& gate, std::atomic<int>& reads)
            : m_inner(inner)
            , m_gate(gate)
            , m_reads(reads)
        {
        }
        void header(const QStringList& captions, qint64 total) override { m_inner.header(captions, total); }
        bool rows(RowBlock block) override { return m_inner.rows(std::move(block)); }
        [[nodiscard]] bool stopRequested() const override { return m_inner.stopRequested(); }
        void advanced(qint64 progress) override
        {
            if (m_reads++ == 0)
                m_gate.waitUntilOpen();
            m_inner.advanced(progress);
        }

    private:
        RowSink& m_inner;
        Gate& m_gate;
        std::atomic<int>& m_reads;
    };
    BackgroundReader reader(
        [&](RowSink& sink) {
            CountingRead counting(sink, gate, reads);
            readCsvFile(path, counting);
        },
        [] {});
    while (reads == 0)
        std::this_thread::sleep_for(1ms);
    reader.cancel();
    gate.open();
    waitForTheWorker(reader);
    EXPECT_EQ(reads.load(), 1) << "the reader read on after the cancel";
}

// The queue counts text, not only blocks: blocks of long rows wait for room
// once the text bound is reached, however few they are. The third block's
// handing on returns only once the test has taken a block to make room.
TEST(BackgroundReader, QueueHoldsNoMoreTextThanItsBound)
{
    std::atomic<int> offered = 0;
    std::atomic<int> taken = 0;
    std::atomic<int> takenWhenThirdWentOn = -1;
    BackgroundReader reader(
        [&](RowSink& sink) {
            sink.header({ u"a"_qs }, 0);
            for (int i = 0; i < 6; ++i) {
                RowBlock block(1);
                block.appendField(QString(1000, u'x'));
                ++offered;
                if (!sink.rows(std::move(block)))
                    return;
                if (i == 2)
                    takenWhenThirdWentOn = taken.load();
            }
        },
        [] {}, 8, 2500);
    while (offered < 3)
        std::this_thread::sleep_for(1ms);
    // Each block is 1,002 units: its text and its one field end. Two fill
    // the bound of 2,500, so the third waits for room.
    taken = 1;
    std::vector<RowBlock> blocks;
    while (blocks.empty()) {
        if (std::optional<RowBlock> block = reader.takeBlock())
            blocks.push_back(std::move(*block));
    }
    for (RowBlock& block : drain(reader))
        blocks.push_back(std::move(block));
    EXPECT_EQ(takenWhenThirdWentOn.load(), 1) << "a third block went past the bound of 2,500 units";
    EXPECT_EQ(blocks.size(), 6u);
    EXPECT_EQ(reader.state(), State::Finished);
}

} // namespace
} // namespace data
