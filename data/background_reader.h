#pragma once

// Runs a reader on a worker thread and hands its rows over a block at a time,
// so that the thread that owns the grid can take them in small steps.
//
//   BackgroundReader reader([path](RowSink& sink) { readCsvFile(path, sink); },
//                           [] { /* on the worker: post a wake-up to the GUI thread */ });
//   // later, on the owning thread, whenever woken:
//   while (std::optional<RowBlock> block = reader.takeBlock()) feed(*block);
//   if (reader.state() == BackgroundReader::State::Failed) show(reader.error());
//
// The queue between the two threads holds a few blocks and a bounded amount
// of text; the worker waits while it is full, so a slow consumer bounds the
// memory the reader uses. The owning thread never waits for the worker:
// cancel() and the destructor only ask it to stop, and it stops at its next
// read or between the pieces of a long record. The worker owns what it uses,
// so it may end after the reader object has gone; it never calls `notify`
// after cancel() has returned. Long fields come as RowBlock::longFields.

#include "data/row_block.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace data {

class BackgroundReader {
public:
    using Read = std::function<void(RowSink& sink)>;
    using Notify = std::function<void()>;
    enum class State { Reading, Finished, Failed, Cancelled };

    /// How much text the queue holds before the worker waits, in UTF-16 units.
    static constexpr qsizetype kQueueUnits = 2 * kBlockUnits;

    /// Starts `read` on a new thread. `notify` is called on that thread each
    /// time there is something new to take: the header, a block, or the end.
    /// The worker waits while `capacity` blocks, or `capacityUnits` units of
    /// text, are waiting; a single block may hold more.
    BackgroundReader(
        Read read, Notify notify, std::size_t capacity = 8, qsizetype capacityUnits = kQueueUnits);
    /// Cancels; does not wait for the worker.
    ~BackgroundReader();
    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

    /// The captions, once the header has been read.
    [[nodiscard]] std::optional<QStringList> captions() const;
    [[nodiscard]] qint64 progressTotal() const;
    /// How far the reader has got, in the unit of progressTotal(), whether
    /// or not a row has ended since the last block.
    [[nodiscard]] qint64 progress() const;
    /// The next block, or nothing when none is waiting.
    [[nodiscard]] std::optional<RowBlock> takeBlock();
    /// Reading until the reader has ended and every block has been taken;
    /// then how it ended.
    [[nodiscard]] State state() const;
    /// The ReadError's message when the state is Failed.
    [[nodiscard]] QString error() const;

    /// Asks the worker to stop and returns at once; blocks not yet taken are
    /// dropped, and `notify` is not called again.
    void cancel();
    /// Whether the worker has returned within `timeout`, its reader and
    /// everything it held destroyed. For tests and for the end of the program.
    [[nodiscard]] bool waitForWorker(std::chrono::milliseconds timeout) const;

private:
    struct Shared;
    class QueueSink;

    static void run(Shared& shared, const Read& read);

    std::shared_ptr<Shared> m_shared;
};

} // namespace data
