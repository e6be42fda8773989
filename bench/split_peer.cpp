#include "bench/split_peer.h"

#include "data/file_source.h"
#include "data/split_parse.h"
#include "threads/worker_pool.h"

#include <csv.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace bench {
namespace {

constexpr qint64 kReadBytes = 1 << 20;

void countRecord(int, void* count)
{
    ++*static_cast<std::int64_t*>(count);
}

// libcsv over [begin, end) of the file, read a megabyte at a time.
bool parseRange(const data::FileSource& file, qint64 begin, qint64 end, std::int64_t& records)
{
    csv_parser parser {};
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        return false;
    bool ok = true;
    for (qint64 at = begin; ok && at < end;) {
        const QByteArray bytes = file.readAt(at, std::min(kReadBytes, end - at));
        at += bytes.size();
        ok = csv_parse(&parser, bytes.data(), std::size_t(bytes.size()), nullptr, countRecord, &records)
            == std::size_t(bytes.size());
    }
    ok = ok && csv_fini(&parser, nullptr, countRecord, &records) == 0;
    csv_free(&parser);
    return ok;
}

// Where the reader stops reading alone: after the first line end past its first bytes.
qint64 splitStart(const data::FileSource& file)
{
    const qint64 first = data::splitSizes().firstBytes;
    const QByteArray bytes = file.readAt(first, kReadBytes);
    const void* lf = std::memchr(bytes.data(), '\n', std::size_t(bytes.size()));
    return lf ? first + (static_cast<const char*>(lf) - bytes.data()) + 1 : file.size();
}

} // namespace

bool parseSplitWithLibcsv(const QString& path, std::int64_t& records)
{
    const data::FileSource file(path);
    const qint64 start = splitStart(file);
    records = 0;
    if (!parseRange(file, 0, start, records))
        return false;
    std::vector<data::SplitRange> ranges = data::splitRanges(file, start);
    if (ranges.empty())
        ranges.push_back({ start, file.size() });
    std::vector<std::int64_t> counts(ranges.size(), 0);
    std::atomic<bool> ok = true;
    std::atomic<std::size_t> next = 0;
    // Each thread takes the next segment, in order, as the reader's threads do.
    threads::WorkerPool::shared()->run(data::splitThreads(), [&](std::size_t) {
        for (std::size_t k = next++; k < ranges.size(); k = next++) {
            // Counted on this thread's stack: threads counting into neighbouring
            // slots of one vector would share its cache lines on every record.
            std::int64_t count = 0;
            if (!parseRange(file, ranges[k].begin, ranges[k].end, count))
                ok = false;
            counts[k] = count;
        }
    });
    for (const std::int64_t count : counts)
        records += count;
    return ok;
}

} // namespace bench
