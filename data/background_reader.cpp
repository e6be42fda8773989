#include "data/background_reader.h"

#include "data/read_error.h"

namespace data {

class BackgroundReader::QueueSink final : public RowSink {
public:
    explicit QueueSink(BackgroundReader& reader)
        : m_reader(reader)
    {
    }

    void header(const QStringList& captions, qint64 progressTotal) override
    {
        {
            const std::lock_guard lock(m_reader.m_mutex);
            m_reader.m_captions = captions;
            m_reader.m_total = progressTotal;
        }
        m_reader.m_notify();
    }

    bool rows(RowBlock block) override
    {
        {
            std::unique_lock lock(m_reader.m_mutex);
            m_reader.m_room.wait(lock,
                [this] { return m_reader.m_cancelled || m_reader.m_blocks.size() < m_reader.m_capacity; });
            if (m_reader.m_cancelled)
                return false;
            m_reader.m_blocks.push_back(std::move(block));
        }
        m_reader.m_notify();
        return true;
    }

private:
    BackgroundReader& m_reader;
};

BackgroundReader::BackgroundReader(Read read, Notify notify, std::size_t capacity)
    : m_capacity(capacity)
    , m_notify(std::move(notify))
{
    m_worker = std::thread([this, read = std::move(read)] { run(read); });
}

BackgroundReader::~BackgroundReader()
{
    cancel();
}

void BackgroundReader::run(const Read& read)
{
    QueueSink sink(*this);
    try {
        read(sink);
    } catch (const ReadError& error) {
        return finish(State::Failed, error.message());
    } catch (const std::exception& error) {
        // Out of memory, most likely; the window must hear of it rather than lose the thread.
        return finish(State::Failed, QString::fromLocal8Bit(error.what()));
    }
    finish(State::Finished);
}

void BackgroundReader::finish(State state, QString error)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return;
        m_end = state;
        m_error = std::move(error);
    }
    m_notify();
}

std::optional<QStringList> BackgroundReader::captions() const
{
    const std::lock_guard lock(m_mutex);
    return m_captions;
}

qint64 BackgroundReader::progressTotal() const
{
    const std::lock_guard lock(m_mutex);
    return m_total;
}

std::optional<RowBlock> BackgroundReader::takeBlock()
{
    std::optional<RowBlock> block;
    {
        const std::lock_guard lock(m_mutex);
        if (m_blocks.empty())
            return block;
        block = std::move(m_blocks.front());
        m_blocks.pop_front();
    }
    m_room.notify_one();
    return block;
}

BackgroundReader::State BackgroundReader::state() const
{
    const std::lock_guard lock(m_mutex);
    if (m_cancelled)
        return State::Cancelled;
    return m_blocks.empty() ? m_end : State::Reading;
}

QString BackgroundReader::error() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

void BackgroundReader::cancel()
{
    {
        const std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_blocks.clear();
    }
    m_room.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

} // namespace data
