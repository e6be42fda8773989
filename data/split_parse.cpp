#include "data/split_parse.h"

#include "data/byte_count.h"
#include "data/field_decoder.h"
#include "data/file_source.h"
#include "data/record_parser.h"
#include "threads/usable_cpus.h"
#include "threads/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace data {
namespace {

constexpr qint64 kReadBytes = 1 << 20;
constexpr qint64 kWalkBytes = 64 * 1024;
constexpr char kEndOfFileMark = '\x1A';
// Enough segments to keep every thread busy however small the sizes asked for are.
constexpr std::size_t kMostSegments = std::size_t { 1 } << 14;
// A segment's blocks are this many of the blocks asked for in one: a grid
// stores the items of a big block on several threads, which pays only where
// each thread gets thousands of fields and costs a wake-up of every thread a
// block, and a file is split only when it is big.
constexpr qsizetype kBlocksInOne = 32;
// A split leaves one CPU in this many to the window's store of its records.
constexpr unsigned kCpusForEachLeftToStore = 5;
// How often the hand-on asks its sink whether to stop while it waits for a segment.
constexpr std::chrono::milliseconds kStopPoll { 20 };

std::mutex& sizesMutex()
{
    static std::mutex mutex;
    return mutex;
}

SplitSizes& currentSizes()
{
    static SplitSizes sizes;
    return sizes;
}

// One segment's bytes, and what parsing them gave.
struct Segment {
    qint64 begin = 0;
    qint64 end = 0;
    bool last = false; // ends at the end of the file
    std::vector<RowBlock> blocks;
    qint64 lines = 0; // line ends in the segment
    bool settled = false; // parsed with no problem, ending between records
    bool beyondAscii = false;
    bool done = false;
    std::atomic<qint64> parsed = 0; // how far into the file the parse has got
};

// What the segments' threads and the thread that hands their rows on share.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Segment> segments;
    std::size_t next = 0; // the next segment to parse
    std::size_t forwarded = 0; // segments handed on
    std::size_t window = 1; // segments parsed ahead of the one handed on next, at most
    std::atomic<bool> stop = false;
};

// A segment's records into blocks of rows, as the one-thread read makes
// them; anything it cannot settle alone halts it.
class SegmentRead {
public:
    SegmentRead(const SplitParse& parse, const std::atomic<bool>& stop)
        : m_parse(parse)
        , m_stop(stop)
        , m_decoder(parse.encoding, FieldDecoder::FallBack::None)
        , m_parser(*this, parse.separator, { 0, parse.commentPrefix })
    {
    }

    void read(Segment& segment)
    {
        m_left = segment.end - segment.begin;
        newBlock();
        for (qint64 at = segment.begin; at < segment.end && !m_parser.halted();) {
            QByteArray bytes = m_parse.file.readAt(at, std::min(kReadBytes, segment.end - at));
            at += bytes.size();
            m_progress = at;
            // DOS ended a text file with Ctrl-Z, which the one-thread read passes over too.
            if (segment.last && at == segment.end && bytes.endsWith(kEndOfFileMark))
                bytes.chop(1);
            m_parser.feedWhole(bytes);
            m_left = segment.end - at;
            segment.parsed.store(at, std::memory_order_relaxed);
        }
        if (segment.last)
            m_parser.finish();
        segment.settled = !m_parser.halted() && (segment.last || m_parser.betweenRecords());
        segment.lines = m_parser.currentLine() - 1;
        segment.beyondAscii = m_decoder.hasReadBeyondAscii();
        flush();
        segment.blocks = std::move(m_blocks);
    }

    // The parser's handler.
    void field(QByteArrayView bytes)
    {
        if (m_rowFields++ >= m_block.width)
            return;
        const qsizetype units = m_decoder.decode(bytes, m_block.room(bytes.size()));
        if (units < 0)
            return unsettled();
        m_block.endField(units);
    }
    void endRecord(qsizetype fields)
    {
        m_rowFields = 0;
        if (fields > m_block.width)
            return unsettled();
        for (qsizetype missing = fields; missing < m_block.width; ++missing)
            m_block.endField();
        if (m_block.rowCount() >= kBlocksInOne * m_parse.blockRows || m_block.usedUnits() >= kBlockUnits)
            flush();
    }
    [[nodiscard]] bool stopRequested() const { return m_stop.load(std::memory_order_relaxed); }

private:
    // The one-thread read words the problem; here it is only a reason to leave the segment to it.
    void unsettled() { m_parser.failRecord(ParseProblem::Kind::Text, {}); }

    // Room for the rows the bytes left can hold, as far as one block takes
    // them: a row has a byte at least, and a byte gives a unit at most.
    void newBlock()
    {
        constexpr qsizetype kCharsPerRowGuess = 64;
        const qsizetype rows
            = std::clamp<qint64>(m_left / kCharsPerRowGuess, 1, kBlocksInOne * m_parse.blockRows);
        m_block = RowBlock(m_parse.width);
        m_block.reserve(rows, std::min<qint64>(m_left / rows + 1, kCharsPerRowGuess));
    }

    void flush()
    {
        if (m_block.rowCount() == 0)
            return;
        m_block.progress = m_progress;
        m_blocks.push_back(std::move(m_block));
        newBlock();
    }

    const SplitParse& m_parse;
    const std::atomic<bool>& m_stop;
    FieldDecoder m_decoder;
    RecordParser<SegmentRead> m_parser;
    RowBlock m_block;
    std::vector<RowBlock> m_blocks;
    qsizetype m_rowFields = 0;
    qint64 m_progress = 0;
    qint64 m_left = 0; // bytes of the segment not yet read
};

// Whether each cut's bytes up to the next hold an odd number of quotes, read on every thread.
std::vector<char> oddQuotes(const FileSource& file, const std::vector<qint64>& cuts, std::size_t workers)
{
    const std::size_t segments = cuts.size() - 1;
    std::vector<char> odd(segments, 0);
    std::vector<std::exception_ptr> errors(workers);
    threads::WorkerPool::shared()->run(workers, [&](std::size_t thread) {
        try {
            for (std::size_t k = thread; k < segments; k += workers) {
                for (qint64 at = cuts[k]; at < cuts[k + 1];) {
                    const QByteArray bytes = file.readAt(at, std::min(kReadBytes, cuts[k + 1] - at));
                    at += bytes.size();
                    odd[k] ^= char(hasOddQuotes(bytes));
                }
            }
        } catch (...) {
            errors[thread] = std::current_exception();
        }
    });
    for (const std::exception_ptr& error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
    return odd;
}

// Where the first record at or after `from` starts, for a start inside quotes
// or not: just after the first line end outside quotes, a CRLF whole; the
// end of the file when there is none, and nothing once the sink asks to stop.
std::optional<qint64> recordStartAfter(
    const FileSource& file, qint64 from, bool insideQuotes, const RowSink& sink)
{
    for (qint64 at = from; at < file.size();) {
        if (sink.stopRequested())
            return std::nullopt;
        const QByteArray bytes = file.readAt(at, kWalkBytes);
        const qsizetype end = lineEndOutsideQuotes(bytes, insideQuotes);
        if (end < 0) {
            at += bytes.size();
            continue;
        }
        const qint64 after = at + end + 1;
        if (bytes[end] != '\r' || after == file.size())
            return after;
        return file.readAt(after, 1).startsWith('\n') ? after + 1 : after;
    }
    return file.size();
}

// Where the segments from `start` to `end` are cut: first a few small ones,
// from `rampBytes` each twice the one before, so that the first rows reach
// the sink soon after the split begins rather than once a whole segment of
// the even size is parsed; then the rest about evenly into `count`.
std::vector<qint64> cutsFrom(qint64 start, qint64 end, std::size_t count, qint64 rampBytes)
{
    std::vector<qint64> cuts { start };
    const qint64 even = (end - start) / qint64(count);
    for (qint64 size = std::max<qint64>(rampBytes, 1); rampBytes > 0 && 2 * size <= even; size *= 2)
        cuts.push_back(cuts.back() + size);
    const qint64 from = cuts.back();
    for (std::size_t k = 1; k <= count; ++k)
        cuts.push_back(from + qint64((end - from) * double(k) / double(count)));
    return cuts;
}

// The segments from `start` to the end of the file, cut as cutsFrom() says,
// each moved on to the start of its first record; none once the sink asks to stop.
std::vector<Segment> segmentsOf(
    const FileSource& file, qint64 start, std::size_t count, std::size_t workers, const RowSink& sink)
{
    const std::vector<qint64> cuts = cutsFrom(start, file.size(), count, splitSizes().rampBytes);
    count = cuts.size() - 1;
    const std::vector<char> odd = oddQuotes(file, cuts, workers);
    std::vector<Segment> segments(count);
    segments[0].begin = start;
    bool inside = false;
    for (std::size_t k = 1; k < count; ++k) {
        inside = inside != bool(odd[k - 1]);
        // A record that runs past the next cut starts that segment's first record too.
        const qint64 previous = segments[k - 1].begin;
        const std::optional<qint64> begin
            = previous >= cuts[k] ? previous : recordStartAfter(file, cuts[k], inside, sink);
        if (!begin)
            return {};
        segments[k].begin = *begin;
    }
    for (std::size_t k = 0; k < count; ++k) {
        segments[k].end = k + 1 < count ? segments[k + 1].begin : file.size();
        segments[k].last = segments[k].end == file.size();
    }
    return segments;
}

// Tells the segments still parsing or waiting to stop, however the hand-on ends.
struct StopOnExit {
    explicit StopOnExit(Shared& shared)
        : shared(shared)
    {
    }
    ~StopOnExit()
    {
        {
            const std::lock_guard lock(shared.mutex);
            shared.stop = true;
        }
        shared.changed.notify_all();
    }
    StopOnExit(const StopOnExit&) = delete;
    StopOnExit& operator=(const StopOnExit&) = delete;
    Shared& shared;
};

// The segments of the file from `start` with the sizes of now: none where
// a split would not pay, or once the sink asks to stop.
std::vector<Segment> segmentsFrom(const FileSource& file, qint64 start, const RowSink& sink)
{
    const SplitSizes sizes = splitSizes();
    const std::size_t workers = splitThreads();
    const qint64 rest = file.size() - start;
    if (workers < 2 || rest < std::max<qint64>(sizes.minBytes, 1))
        return {};
    const std::size_t count = std::max<std::size_t>(
        workers, std::size_t((rest + sizes.segmentBytes - 1) / std::max<qint64>(sizes.segmentBytes, 1)));
    return segmentsOf(file, start, std::min({ count, std::size_t(rest), kMostSegments }), workers, sink);
}

void parseSegments(const SplitParse& parse, Shared& shared)
{
    while (true) {
        std::unique_lock lock(shared.mutex);
        const std::size_t k = shared.next;
        if (k >= shared.segments.size())
            return;
        ++shared.next;
        shared.changed.wait(lock, [&] { return shared.stop || k < shared.forwarded + shared.window; });
        Segment& segment = shared.segments[k];
        if (!shared.stop) {
            lock.unlock();
            try {
                SegmentRead(parse, shared.stop).read(segment);
            } catch (...) {
                // The one-thread read meets the same failure and says what it is.
                segment.settled = false;
            }
            lock.lock();
        }
        segment.done = true;
        shared.changed.notify_all();
    }
}

class Forwarder {
public:
    Forwarder(Shared& shared, const SplitStart& start, RowSink& sink)
        : m_shared(shared)
        , m_sink(sink)
        , m_end { SplitEnd::How::Whole, start.offset, start.line, start.beyondAscii, start.progress }
    {
    }

    // Hands each segment's rows on in order, until one is not settled or the sink stops.
    SplitEnd run()
    {
        for (std::size_t k = 0; k < m_shared.segments.size(); ++k) {
            std::vector<RowBlock> blocks;
            if (!take(k, blocks))
                return m_end;
            for (RowBlock& block : blocks) {
                // A segment's blocks tell how far it had got, and the head before told more.
                block.progress = std::max(block.progress, m_end.progress);
                m_end.progress = block.progress;
                if (!m_sink.rows(std::move(block)))
                    return stopped();
            }
        }
        m_end.offset = m_shared.segments.back().end;
        return m_end;
    }

private:
    bool take(std::size_t k, std::vector<RowBlock>& blocks)
    {
        std::unique_lock lock(m_shared.mutex);
        Segment& segment = m_shared.segments[k];
        while (!segment.done) {
            m_shared.changed.wait_for(lock, kStopPoll);
            if (m_sink.stopRequested()) {
                m_end.how = SplitEnd::How::Stopped;
                return false;
            }
            // A long segment still shows the read moving on.
            if (const qint64 parsed = segment.parsed.load(std::memory_order_relaxed);
                parsed > m_end.progress) {
                m_end.progress = parsed;
                lock.unlock();
                m_sink.advanced(parsed);
                lock.lock();
            }
        }
        if (!segment.settled) {
            m_end.how = SplitEnd::How::Resume;
            m_end.offset = segment.begin;
            return false;
        }
        blocks = std::move(segment.blocks);
        m_end.line += segment.lines;
        m_end.beyondAscii = m_end.beyondAscii || segment.beyondAscii;
        m_shared.forwarded = k + 1;
        m_shared.changed.notify_all();
        return true;
    }

    SplitEnd stopped()
    {
        m_end.how = SplitEnd::How::Stopped;
        return m_end;
    }

    Shared& m_shared;
    RowSink& m_sink;
    SplitEnd m_end;
};

} // namespace

SplitSizes splitSizes()
{
    const std::lock_guard lock(sizesMutex());
    return currentSizes();
}

SplitSizes setSplitSizes(const SplitSizes& sizes)
{
    const std::lock_guard lock(sizesMutex());
    return std::exchange(currentSizes(), sizes);
}

bool hasOddQuotes(QByteArrayView bytes)
{
    return countByte(bytes, '"') % 2 != 0;
}

qsizetype lineEndOutsideQuotes(QByteArrayView bytes, bool& insideQuotes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '"')
            insideQuotes = !insideQuotes;
        else if ((c == '\n' || c == '\r') && !insideQuotes)
            return i;
    }
    return -1;
}

std::size_t splitThreads()
{
    const unsigned threads = splitSizes().threads;
    if (threads > 0)
        return threads;
    // The window stores the records a split hands on while the split goes
    // on, on the same kept threads; with every CPU parsing, that store had
    // the GUI thread alone until the parse was done.
    const unsigned cpus = threads::usableCpusAtStart();
    return cpus - cpus / kCpusForEachLeftToStore;
}

std::vector<SplitRange> splitRanges(const FileSource& file, qint64 start)
{
    const class : public RowSink {
        void header(const QStringList&, qint64) override { }
        bool rows(RowBlock) override { return true; }
    } neverStops;
    std::vector<SplitRange> ranges;
    for (const Segment& segment : segmentsFrom(file, start, neverStops))
        ranges.push_back({ segment.begin, segment.end });
    return ranges;
}

SplitEnd parseSplit(const SplitParse& parse, const SplitStart& start, RowSink& sink)
{
    const std::size_t workers = splitThreads();
    const SplitEnd alone { SplitEnd::How::Resume, start.offset, start.line, start.beyondAscii,
        start.progress };
    Shared shared;
    try {
        shared.segments = segmentsFrom(parse.file, start.offset, sink);
    } catch (...) {
        return alone; // the one-thread read meets the failure itself
    }
    if (sink.stopRequested())
        return { SplitEnd::How::Stopped, start.offset, start.line, start.beyondAscii, start.progress };
    if (shared.segments.size() < 2)
        return alone;
    shared.window = workers + 2;
    const threads::WorkerPool::Block parseAll = [&](std::size_t) { parseSegments(parse, shared); };
    const std::shared_ptr<threads::WorkerPool> pool = threads::WorkerPool::shared();
    threads::WorkerPool::Started parsing = pool->start(workers, parseAll);
    // Declared after `parsing`, so that the segments hear to stop before it waits for them.
    const StopOnExit stopOnExit(shared);
    // With no thread of the pool to parse them, the segments would wait for ever.
    return pool->threadCount() > 0 ? Forwarder(shared, start, sink).run() : alone;
}

} // namespace data
