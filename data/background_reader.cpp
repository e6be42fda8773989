#include "data/background_reader.h"

#include "data/read_error.h"
#include "threads/live_threads.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace data {

namespace {

// Units a block holds: its text, its field ends at two units each, and its long fields' bytes.
qsizetype unitsOf(const RowBlock& block)
{
    return block.usedUnits() + 2 * qsizetype(block.ends.size()) + block.longBytes / 2;
}

// The workers still running. A worker left reading when the program ends gets
// a moment to see its cancel before static destruction begins; the counter
// itself is never destroyed, since a worker may outlive even that moment.
threads::LiveThreads& liveWorkers()
{
    static auto* workers = new threads::LiveThreads;
    return *workers;
}

struct WaitAtExit {
    ~WaitAtExit() { liveWorkers().waitForNone(std::chrono::milliseconds(500)); }
};

} // namespace

struct BackgroundReader::Shared {
    void notify()
    {
        const std::lock_guard lock(notifyMutex);
        if (onNews)
            onNews();
    }

    mutable std::mutex mutex;
    std::condition_variable room;
    std::condition_variable ended;
    std::deque<RowBlock> blocks;
    qsizetype queuedUnits = 0;
    std::size_t capacity = 0;
    qsizetype capacityUnits = 0;
    std::optional<QStringList> captions;
    qint64 total = 0;
    State end = State::Reading;
    QString error;
    bool workerEnded = false;
    std::atomic<bool> cancelled = false;
    std::atomic<qint64> progress = 0;
    std::mutex notifyMutex; // held while onNews runs, so cancel() knows it has stopped
    Notify onNews;
};

class BackgroundReader::QueueSink final : public RowSink {
public:
    explicit QueueSink(Shared& shared)
        : m_shared(shared)
    {
    }

    void header(const QStringList& captions, qint64 progressTotal) override
    {
        {
            const std::lock_guard lock(m_shared.mutex);
            m_shared.captions = captions;
            m_shared.total = progressTotal;
        }
        m_shared.notify();
    }

    bool rows(RowBlock block) override
    {
        const qsizetype units = unitsOf(block);
        {
            std::unique_lock lock(m_shared.mutex);
            m_shared.room.wait(lock, [&] { return m_shared.cancelled || hasRoomFor(units); });
            if (m_shared.cancelled)
                return false;
            m_shared.progress = block.progress;
            m_shared.queuedUnits += units;
            m_shared.blocks.push_back(std::move(block));
        }
        m_shared.notify();
        return true;
    }

    [[nodiscard]] bool stopRequested() const override { return m_shared.cancelled; }
    // The owning thread takes whole blocks, so it can keep a long field as it comes.
    [[nodiscard]] bool takesLongFields() const override { return true; }
    void advanced(qint64 progress) override { m_shared.progress = progress; }

private:
    // An empty queue takes any block, so that one longer than the bound still goes through.
    [[nodiscard]] bool hasRoomFor(qsizetype units) const
    {
        return m_shared.blocks.empty()
            || (m_shared.blocks.size() < m_shared.capacity
                && m_shared.queuedUnits + units <= m_shared.capacityUnits);
    }

    Shared& m_shared;
};

BackgroundReader::BackgroundReader(Read read, Notify notify, std::size_t capacity, qsizetype capacityUnits)
    : m_shared(std::make_shared<Shared>())
{
    static WaitAtExit waitAtExit;
    m_shared->capacity = std::max<std::size_t>(capacity, 1);
    m_shared->capacityUnits = capacityUnits;
    m_shared->onNews = std::move(notify);
    liveWorkers().started();
    // The worker keeps the shared state and its reader alive, so nothing here
    // has to wait for it to end.
    std::thread([shared = m_shared, read = std::move(read)]() mutable {
        run(*shared, read);
        read = nullptr;
        {
            const std::lock_guard lock(shared->mutex);
            shared->workerEnded = true;
        }
        shared->ended.notify_all();
        liveWorkers().ended();
    }).detach();
}

BackgroundReader::~BackgroundReader()
{
    cancel();
}

void BackgroundReader::run(Shared& shared, const Read& read)
{
    State state = State::Finished;
    QString error;
    QueueSink sink(shared);
    try {
        read(sink);
    } catch (const ReadError& failure) {
        state = State::Failed;
        error = failure.message();
    } catch (const std::exception& failure) {
        // The window must hear of any failure rather than lose the thread.
        state = State::Failed;
        error = QString::fromLocal8Bit(failure.what());
    }
    {
        const std::lock_guard lock(shared.mutex);
        if (shared.cancelled)
            return;
        shared.end = state;
        shared.error = std::move(error);
    }
    shared.notify();
}

std::optional<QStringList> BackgroundReader::captions() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->captions;
}

qint64 BackgroundReader::progressTotal() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->total;
}

qint64 BackgroundReader::progress() const
{
    return m_shared->progress;
}

std::optional<RowBlock> BackgroundReader::takeBlock()
{
    std::optional<RowBlock> block;
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->blocks.empty())
            return block;
        block = std::move(m_shared->blocks.front());
        m_shared->blocks.pop_front();
        m_shared->queuedUnits -= unitsOf(*block);
    }
    m_shared->room.notify_one();
    return block;
}

BackgroundReader::State BackgroundReader::state() const
{
    const std::lock_guard lock(m_shared->mutex);
    if (m_shared->cancelled)
        return State::Cancelled;
    return m_shared->blocks.empty() ? m_shared->end : State::Reading;
}

QString BackgroundReader::error() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->error;
}

void BackgroundReader::cancel()
{
    std::deque<RowBlock> dropped;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->cancelled = true;
        dropped.swap(m_shared->blocks);
        m_shared->queuedUnits = 0;
    }
    m_shared->room.notify_all();
    // Waits only while a notification is being posted, never for the read.
    const std::lock_guard lock(m_shared->notifyMutex);
    m_shared->onNews = nullptr;
}

bool BackgroundReader::waitForWorker(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_shared->mutex);
    return m_shared->ended.wait_for(lock, timeout, [this] { return m_shared->workerEnded; });
}

} // namespace data
