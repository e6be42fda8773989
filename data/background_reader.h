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
// The queue between the two threads holds a few blocks; the worker waits
// while it is full, so a slow consumer bounds the memory the reader uses.
// Destroying the reader, or cancel(), stops the worker and waits for it.

#include "data/row_block.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace data {

class BackgroundReader {
public:
    using Read = std::function<void(RowSink& sink)>;
    using Notify = std::function<void()>;
    enum class State { Reading, Finished, Failed, Cancelled };

    /// Starts `read` on a new thread. `notify` is called on that thread each
    /// time there is something new to take: the header, a block, or the end.
    BackgroundReader(Read read, Notify notify, std::size_t capacity = 8);
    ~BackgroundReader();
    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

    /// The captions, once the header has been read.
    [[nodiscard]] std::optional<QStringList> captions() const;
    [[nodiscard]] qint64 progressTotal() const;
    /// The next block, or nothing when none is waiting.
    [[nodiscard]] std::optional<RowBlock> takeBlock();
    /// Reading until the reader has ended and every block has been taken;
    /// then how it ended.
    [[nodiscard]] State state() const;
    /// The ReadError's message when the state is Failed.
    [[nodiscard]] QString error() const;

    /// Stops the worker and waits for it; blocks not yet taken are dropped.
    void cancel();

private:
    class QueueSink;

    void run(const Read& read);
    void finish(State state, QString error = {});

    mutable std::mutex m_mutex;
    std::condition_variable m_room;
    std::deque<RowBlock> m_blocks;
    std::size_t m_capacity;
    std::optional<QStringList> m_captions;
    qint64 m_total = 0;
    State m_end = State::Reading;
    QString m_error;
    bool m_cancelled = false;
    Notify m_notify;
    std::thread m_worker;
};

} // namespace data
