#include "forms/like_block_search.h"

#include "forms/like_chunk_search.h"
#include "forms/like_program.h"

#include <QThreadPool>

#include <algorithm>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace forms::like {

namespace {

constexpr std::ptrdiff_t kBlock = 64;
// Fewer starts than this are searched on the caller's thread alone.
constexpr std::ptrdiff_t kSplitStarts = std::ptrdiff_t { 1 } << 20;

// Starts a chunk: each chunk reads the segment's length past its last start
// again, so a chunk is kept several segments long.
std::ptrdiff_t startsPerChunk(std::uint32_t size)
{
    const std::ptrdiff_t fourSegments = (std::ptrdiff_t { size } * 4 + kBlock - 1) / kBlock * kBlock;
    return std::max(std::ptrdiff_t { 1 } << 16, fourSegments);
}

// What makes two tokens take the same code points.
std::string classKey(const Program& program, const Token& token)
{
    std::string key(1, char(token.kind));
    const auto append
        = [&key](const auto& field) { key.append(reinterpret_cast<const char*>(&field), sizeof(field)); };
    if (token.kind == TokenKind::Literal)
        append(token.key);
    if (token.kind != TokenKind::List)
        return key;
    const CharList& list = program.lists[token.list];
    append(list.negated);
    for (const char32_t member : list.keys)
        append(member);
    key += '-';
    for (const auto& range : list.ranges)
        append(range);
    return key;
}

BlockClass blockClass(const Program& program, std::uint32_t token)
{
    BlockClass cls;
    cls.token = token;
    cls.literal = program.tokens[token].kind == TokenKind::Literal;
    for (char32_t c = 0; c < kTabled && !cls.literal; ++c) {
        cls.tabled[c] = program.tokenMatches(program.tokens[token], c) ? 1 : 0;
        cls.tabledCount += cls.tabled[c];
    }
    return cls;
}

void indexLiterals(const Program& program, BlockPlan& plan)
{
    for (std::uint32_t cls = 0; cls < plan.classes.size(); ++cls) {
        if (plan.classes[cls].literal)
            plan.literalByKey.emplace_back(program.tokens[plan.classes[cls].token].key, cls);
    }
    std::sort(plan.literalByKey.begin(), plan.literalByKey.end());
    plan.literalByUnit.fill(-1);
    for (char32_t c = 0; c < kTabled; ++c) {
        const char32_t key = caseKey(c);
        const auto found = std::lower_bound(
            plan.literalByKey.begin(), plan.literalByKey.end(), std::pair(key, std::uint32_t { 0 }));
        if (found == plan.literalByKey.end() || found->first != key)
            continue;
        plan.literalByUnit[c] = std::int32_t(found->second);
        ++plan.classes[found->second].tabledCount;
    }
}

// The chunks of one search, taken in order by the caller and by helpers on
// the pool. Chunks past one that holds a match are left, but every chunk
// before it is searched to its end, so the leftmost match is the answer.
struct ChunkedSearch {
    const Program* program;
    const BlockPlan* plan;
    BlockValue value;
    std::ptrdiff_t begin;
    std::ptrdiff_t end; // one past the last start
    std::ptrdiff_t valueEnd; // one past the last unit a match may take
    std::ptrdiff_t perChunk;
    std::size_t chunks;
};

struct SharedChunks {
    explicit SharedChunks(const ChunkedSearch& search)
        : job(search)
    {
    }

    const ChunkedSearch job;
    std::mutex mutex;
    std::condition_variable idle;
    std::size_t next = 0;
    std::size_t busy = 0;
    std::size_t foundIn = SIZE_MAX; // the first chunk known to hold a match
    std::ptrdiff_t found = -1; // the end of its leftmost match
    std::size_t steps = 0;

    [[nodiscard]] bool take(std::size_t& chunk)
    {
        const std::lock_guard lock(mutex);
        if (next >= job.chunks || next >= foundIn)
            return false;
        chunk = next++;
        ++busy;
        return true;
    }

    void finish(std::size_t chunk, std::ptrdiff_t matchEnd, std::size_t chunkSteps)
    {
        {
            const std::lock_guard lock(mutex);
            --busy;
            steps += chunkSteps;
            if (matchEnd >= 0 && chunk < foundIn) {
                foundIn = chunk;
                found = matchEnd;
            }
        }
        idle.notify_all();
    }
};

// A helper that comes after the last chunk was taken finds nothing to take,
// and so reads nothing of a search that may have returned.
void takeChunks(SharedChunks& shared)
{
    std::optional<ChunkSearch> search;
    std::size_t chunk = 0;
    const ChunkedSearch& job = shared.job;
    while (shared.take(chunk)) {
        if (!search)
            search.emplace(
                *job.program, *job.plan, job.value, job.valueEnd, ChunkSearch::Collation::OwnThread);
        const std::ptrdiff_t from = job.begin + std::ptrdiff_t(chunk) * job.perChunk;
        std::size_t steps = 0;
        const std::ptrdiff_t matchEnd = search->find(from, std::min(job.end, from + job.perChunk), steps);
        shared.finish(chunk, matchEnd, steps);
    }
}

std::ptrdiff_t findSplit(const Program& program, const BlockPlan& plan, const BlockValue& value,
    std::ptrdiff_t begin, std::ptrdiff_t stop, std::ptrdiff_t end, std::size_t& steps)
{
    const std::ptrdiff_t perChunk = startsPerChunk(plan.size);
    const auto shared = std::make_shared<SharedChunks>(ChunkedSearch { &program, &plan, value, begin, stop,
        end, perChunk, std::size_t((stop - begin + perChunk - 1) / perChunk) });
    QThreadPool& pool = *QThreadPool::globalInstance();
    const auto helpers
        = std::min<std::size_t>(shared->job.chunks - 1, std::size_t(std::max(0, pool.maxThreadCount())));
    for (std::size_t h = 0; h < helpers; ++h)
        pool.start([shared] { takeChunks(*shared); });
    takeChunks(*shared);
    std::unique_lock lock(shared->mutex);
    shared->idle.wait(lock, [&] { return shared->busy == 0; });
    steps += shared->steps;
    return shared->found;
}

} // namespace

BlockValue blockValueOf(const char16_t* text, std::ptrdiff_t begin, std::ptrdiff_t end)
{
    unsigned all = 0;
    unsigned surrogates = 0;
    for (std::ptrdiff_t i = begin; i < end; ++i) {
        all |= text[i];
        surrogates |= unsigned((text[i] & 0xF800) == 0xD800);
    }
    return BlockValue { text, surrogates == 0, all < kTabled };
}

BlockPlan planBlocks(const Program& program, const Segment& segment)
{
    BlockPlan plan;
    plan.size = segment.size;
    plan.classAt.assign(segment.size, -1);
    std::unordered_map<std::string, std::uint32_t> classes;
    for (std::uint32_t j = 0; j < segment.size; ++j) {
        const Token& token = program.tokens[segment.begin + j];
        if (token.kind == TokenKind::AnyChar)
            continue;
        const auto [known, added]
            = classes.try_emplace(classKey(program, token), std::uint32_t(plan.classes.size()));
        if (added)
            plan.classes.push_back(blockClass(program, segment.begin + j));
        plan.checks.push_back(BlockCheck { j, known->second });
        plan.classAt[j] = std::int32_t(known->second);
    }
    indexLiterals(program, plan);
    std::stable_sort(plan.checks.begin(), plan.checks.end(), [&](const BlockCheck& a, const BlockCheck& b) {
        return plan.classes[a.cls].tabledCount < plan.classes[b.cls].tabledCount;
    });
    return plan;
}

std::ptrdiff_t findInBlocks(const Program& program, const BlockPlan& plan, const BlockValue& value,
    std::ptrdiff_t begin, std::ptrdiff_t end, std::size_t& steps)
{
    // A match takes a unit at least for each of its code points.
    const std::ptrdiff_t stop = end - std::ptrdiff_t { plan.size } + 1; // one past the last start
    if (stop <= begin)
        return -1;
    if (stop - begin >= kSplitStarts)
        return findSplit(program, plan, value, begin, stop, end, steps);
    ChunkSearch search(program, plan, value, end);
    const std::ptrdiff_t perChunk = startsPerChunk(plan.size);
    for (std::ptrdiff_t from = begin; from < stop; from += perChunk) {
        const std::ptrdiff_t matchEnd = search.find(from, std::min(stop, from + perChunk), steps);
        if (matchEnd >= 0)
            return matchEnd;
    }
    return -1;
}

} // namespace forms::like
