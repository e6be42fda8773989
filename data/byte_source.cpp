#include "data/byte_source.h"

#include "data/read_error.h"

#include <zlib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

namespace data {

namespace {

// Enough of the file to tell a compressed one by; a plain file's first read anyway.
constexpr qint64 kPeekBytes = 1 << 20;
constexpr qint64 kCompressedChunk = 256 * 1024;
// How far inflation runs ahead of the reader: a few chunks of text.
constexpr qint64 kAheadChunk = 1 << 20;
constexpr std::size_t kAheadChunks = 4;

bool isGzip(QByteArrayView bytes)
{
    return bytes.startsWith("\x1F\x8B");
}

} // namespace

// zlib's inflate over the file's compressed bytes, member after member, as
// gzip itself reads a file of several.
class ByteSource::Inflater {
public:
    Inflater(FileSource& file, QByteArray first)
        : m_file(file)
        , m_input(std::move(first))
    {
        // 16 + the largest window: a gzip header and trailer around deflate data.
        if (inflateInit2(&m_stream, 16 + MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
        setInput();
    }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    QByteArray read(qint64 maxBytes)
    {
        QByteArray out(maxBytes, Qt::Uninitialized);
        m_stream.next_out = reinterpret_cast<Bytef*>(out.data());
        m_stream.avail_out = uInt(maxBytes);
        while (m_stream.avail_out > 0 && !m_ended)
            inflateSome();
        out.truncate(maxBytes - qint64(m_stream.avail_out));
        return out;
    }

private:
    void inflateSome()
    {
        if (m_stream.avail_in == 0 && !refill()) {
            if (!m_betweenMembers)
                fail(QStringLiteral("the compressed file is cut short"));
            m_ended = true;
            return;
        }
        if (m_betweenMembers) {
            // Bytes after a member that start no other are padding, as gzip takes them.
            if (m_stream.next_in[0] != 0x1F) {
                m_ended = true;
                return;
            }
            inflateReset(&m_stream);
            m_betweenMembers = false;
        }
        switch (inflate(&m_stream, Z_NO_FLUSH)) {
        case Z_OK:
        case Z_BUF_ERROR: return;
        case Z_STREAM_END: m_betweenMembers = true; return;
        case Z_MEM_ERROR: throw std::bad_alloc();
        default: fail(QStringLiteral("the compressed data is damaged"));
        }
    }

    bool refill()
    {
        m_input = m_file.read(kCompressedChunk);
        setInput();
        return !m_input.isEmpty();
    }

    void setInput()
    {
        m_stream.next_in = reinterpret_cast<Bytef*>(m_input.data());
        m_stream.avail_in = uInt(m_input.size());
    }

    [[noreturn]] void fail(const QString& reason) const
    {
        throw ReadError(cannotOpen(m_file.name(), reason));
    }

    FileSource& m_file;
    QByteArray m_input;
    z_stream m_stream {};
    bool m_betweenMembers = false;
    bool m_ended = false;
};

// Inflates on a thread of its own, a few chunks ahead of the reader, so that
// a compressed file's inflation and its parse take their time side by side.
// The thread alone touches the file until stop() has joined it.
class ByteSource::InflateAhead {
public:
    InflateAhead(FileSource& file, QByteArray first)
        : m_file(file)
        , m_inflater(file, std::move(first))
        , m_thread([this] { run(); })
    {
    }
    ~InflateAhead() { stop(); }
    InflateAhead(const InflateAhead&) = delete;
    InflateAhead& operator=(const InflateAhead&) = delete;

    QByteArray read(qint64 maxBytes)
    {
        while (m_pending.size() < maxBytes) {
            QByteArray next = take();
            if (next.isEmpty())
                break;
            if (m_pending.isEmpty())
                m_pending = std::move(next);
            else
                m_pending += next;
        }
        if (m_pending.size() <= maxBytes)
            return std::exchange(m_pending, {});
        QByteArray head = m_pending.first(maxBytes);
        m_pending.remove(0, maxBytes);
        return head;
    }

    [[nodiscard]] qint64 progress() const { return m_progress; }

    /// Ends the thread, wherever it is, and waits for it; the file is the caller's again.
    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_room.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    QByteArray take()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_chunks.empty() || m_ended; });
        if (m_chunks.empty()) {
            if (m_error)
                std::rethrow_exception(m_error);
            return {};
        }
        QByteArray chunk = std::move(m_chunks.front());
        m_chunks.pop_front();
        lock.unlock();
        m_room.notify_one();
        return chunk;
    }

    void run()
    {
        try {
            while (inflateOne()) { }
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            m_error = std::current_exception();
            m_ended = true;
        }
        m_ready.notify_one();
    }

    // Returns false at the end, or once stopped.
    bool inflateOne()
    {
        QByteArray chunk = m_inflater.read(kAheadChunk);
        m_progress = m_file.bytesRead();
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_stopping || m_chunks.size() < kAheadChunks; });
        if (m_stopping)
            return false;
        if (chunk.isEmpty()) {
            m_ended = true;
            return false;
        }
        m_chunks.push_back(std::move(chunk));
        lock.unlock();
        m_ready.notify_one();
        return true;
    }

    FileSource& m_file;
    Inflater m_inflater;
    QByteArray m_pending; // the reader's: inflated text taken but not yet handed on
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<QByteArray> m_chunks;
    std::exception_ptr m_error;
    bool m_ended = false;
    bool m_stopping = false;
    std::atomic<qint64> m_progress = 0;
    std::thread m_thread; // last, so that it starts once the rest is made
};

ByteSource::ByteSource(const QString& path)
    : m_file(path)
{
    m_peeked = m_file.read(kPeekBytes);
    if (isGzip(m_peeked))
        m_inflater = std::make_unique<InflateAhead>(m_file, std::exchange(m_peeked, {}));
}

ByteSource::~ByteSource() = default;

qint64 ByteSource::progress() const
{
    return m_inflater ? m_inflater->progress() : m_file.bytesRead();
}

void ByteSource::checkUnchanged()
{
    if (m_inflater)
        m_inflater->stop();
    m_file.checkUnchanged();
}

void ByteSource::checkStatus()
{
    if (m_inflater)
        m_inflater->stop();
    m_file.checkStatus();
}

QByteArray ByteSource::read(qint64 maxBytes)
{
    return m_inflater ? m_inflater->read(maxBytes) : readPlain(maxBytes);
}

QByteArray ByteSource::readPlain(qint64 maxBytes)
{
    QByteArray bytes;
    if (m_peeked.size() > maxBytes) {
        bytes = m_peeked.first(maxBytes);
        m_peeked.remove(0, maxBytes);
    } else if (!m_peeked.isEmpty()) {
        bytes = std::exchange(m_peeked, {});
    } else {
        bytes = m_file.read(maxBytes);
    }
    // A stream may give fewer bytes a read than asked before its end.
    while (bytes.size() < maxBytes) {
        const QByteArray more = m_file.read(maxBytes - bytes.size());
        if (more.isEmpty())
            break;
        bytes += more;
    }
    return bytes;
}

} // namespace data
