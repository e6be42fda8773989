#include "forms/like_block_search.h"

#include "forms/like_program.h"

#include <QThreadPool>

#include <algorithm>
#include <bit>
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

// The 64 bits of `bits` from bit `at` on.
std::uint64_t bitsAt(const std::uint64_t* bits, std::ptrdiff_t at)
{
    const std::ptrdiff_t word = at / 64;
    const int shift = int(at % 64);
    return shift == 0 ? bits[word] : (bits[word] >> shift) | (bits[word + 1] << (64 - shift));
}

// The search of one thread, over chunks of starts one at a time, with a
// class's bits made for a chunk only when a check first needs them.
class ChunkSearch {
public:
    ChunkSearch(const Program& program, const BlockPlan& plan, const BlockValue& value)
        : m_program(program)
        , m_plan(plan)
        , m_value(value)
        , m_order(plan.checks)
        , m_bits(plan.classes.size())
        , m_madeFor(plan.classes.size(), 0)
    {
    }

    /// The leftmost start in [from, to) of a match, or -1.
    std::ptrdiff_t find(std::ptrdiff_t from, std::ptrdiff_t to, std::size_t& steps);

private:
    [[nodiscard]] bool checkLastEnders(std::ptrdiff_t block, std::uint64_t& alive, std::size_t& steps);
    void checkInOrder(std::ptrdiff_t block, std::uint64_t& alive, std::size_t& steps);
    bool check(const BlockCheck& c, std::ptrdiff_t block, std::uint64_t& alive, std::size_t& steps);
    const std::uint64_t* bitsOf(std::uint32_t cls, std::size_t& steps);
    void fillLiterals(std::size_t& steps);
    [[nodiscard]] std::int32_t literalOf(char16_t unit) const;
    void fill(const BlockClass& cls, std::uint64_t* bits) const;
    [[nodiscard]] bool holds(const BlockClass& cls, char16_t unit) const;

    const Program& m_program;
    const BlockPlan& m_plan;
    const BlockValue& m_value;
    std::vector<BlockCheck> m_order;
    std::vector<std::uint32_t> m_enders; // offsets of the checks that ended starts of this block
    std::vector<std::uint32_t> m_lastEnders; // and of the last
    std::vector<std::vector<std::uint64_t>> m_bits; // by class, bit i for unit m_from + i
    std::vector<std::size_t> m_madeFor; // by class, the chunk its bits were made for
    std::size_t m_literalsFor = 0; // the chunk the literals' bits were made for
    std::vector<std::uint64_t> m_none; // the bits of a literal the chunk does not hold
    std::size_t m_chunk = 0; // counts the chunks searched, from 1
    std::ptrdiff_t m_from = 0;
    std::ptrdiff_t m_span = 0; // units of the chunk's starts and the segment after the last
};

std::ptrdiff_t ChunkSearch::find(std::ptrdiff_t from, std::ptrdiff_t to, std::size_t& steps)
{
    ++m_chunk;
    m_from = from;
    m_span = to - from + m_plan.size - 1;
    m_enders.clear();
    for (std::ptrdiff_t block = from; block < to; block += kBlock) {
        std::uint64_t alive
            = to - block >= kBlock ? ~std::uint64_t { 0 } : (std::uint64_t { 1 } << (to - block)) - 1;
        m_lastEnders.swap(m_enders);
        m_enders.clear();
        if (checkLastEnders(block, alive, steps))
            checkInOrder(block, alive, steps);
        if (alive != 0)
            return block + std::countr_zero(alive);
    }
    return -1;
}

// The checks that ended starts of the last block, a block further into the
// segment, read the value positions that ended them, which most often end
// starts of this block too: so a unit that the segment refuses here and
// there along the value ends each start in a check or two.
bool ChunkSearch::checkLastEnders(std::ptrdiff_t block, std::uint64_t& alive, std::size_t& steps)
{
    for (const std::uint32_t ended : m_lastEnders) {
        if (ended < kBlock || m_plan.classAt[ended - kBlock] < 0)
            continue;
        const auto offset = std::uint32_t(ended - kBlock);
        if (!check(BlockCheck { offset, std::uint32_t(m_plan.classAt[offset]) }, block, alive, steps))
            return false;
    }
    return true;
}

void ChunkSearch::checkInOrder(std::ptrdiff_t block, std::uint64_t& alive, std::size_t& steps)
{
    for (std::size_t t = 0; t < m_order.size(); ++t) {
        if (check(m_order[t], block, alive, steps))
            continue;
        // The same near miss most often ends the next block too.
        const auto at = m_order.begin() + std::ptrdiff_t(t);
        std::rotate(m_order.begin(), at, at + 1);
        return;
    }
}

// Whether a start of the block is left alive after `c`; the check is kept
// for the next block when it ended one.
bool ChunkSearch::check(const BlockCheck& c, std::ptrdiff_t block, std::uint64_t& alive, std::size_t& steps)
{
    ++steps;
    const std::uint64_t left = alive & bitsAt(bitsOf(c.cls, steps), block - m_from + c.offset);
    if (left != alive)
        m_enders.push_back(c.offset);
    alive = left;
    return alive != 0;
}

const std::uint64_t* ChunkSearch::bitsOf(std::uint32_t cls, std::size_t& steps)
{
    if (m_plan.classes[cls].literal) {
        if (m_literalsFor != m_chunk)
            fillLiterals(steps);
        return m_madeFor[cls] == m_chunk ? m_bits[cls].data() : m_none.data();
    }
    std::vector<std::uint64_t>& bits = m_bits[cls];
    if (m_madeFor[cls] != m_chunk) {
        // One word past the span, for the reads of a block's last bits.
        bits.assign(std::size_t(m_span / 64 + 2), 0);
        fill(m_plan.classes[cls], bits.data());
        m_madeFor[cls] = m_chunk;
        steps += std::size_t(m_span);
    }
    return bits.data();
}

// A unit is of one literal's class at most, so one reading of the chunk
// makes the bits of every literal, however many the segment holds, and only
// those that the chunk holds take memory.
void ChunkSearch::fillLiterals(std::size_t& steps)
{
    const auto words = std::size_t(m_span / 64 + 2);
    m_none.assign(words, 0);
    const char16_t* text = m_value.text + m_from;
    for (std::ptrdiff_t i = 0; i < m_span; ++i) {
        const std::int32_t cls = literalOf(text[i]);
        if (cls < 0)
            continue;
        if (m_madeFor[std::size_t(cls)] != m_chunk) {
            m_bits[std::size_t(cls)].assign(words, 0);
            m_madeFor[std::size_t(cls)] = m_chunk;
        }
        m_bits[std::size_t(cls)][std::size_t(i / 64)] |= std::uint64_t { 1 } << (i % 64);
    }
    m_literalsFor = m_chunk;
    steps += std::size_t(m_span);
}

std::int32_t ChunkSearch::literalOf(char16_t unit) const
{
    if (unit < kTabled)
        return m_plan.literalByUnit[unit];
    const char32_t key = caseKey(unit);
    const auto& byKey = m_plan.literalByKey;
    const auto found = std::lower_bound(
        byKey.begin(), byKey.end(), key, [](const auto& entry, char32_t k) { return entry.first < k; });
    return found != byKey.end() && found->first == key ? std::int32_t(found->second) : -1;
}

void ChunkSearch::fill(const BlockClass& cls, std::uint64_t* bits) const
{
    const char16_t* text = m_value.text + m_from;
    for (std::ptrdiff_t first = 0; first < m_span; first += 64) {
        const int count = int(std::min<std::ptrdiff_t>(64, m_span - first));
        std::uint64_t word = 0;
        if (m_value.allTabled) {
            for (int b = 0; b < count; ++b)
                word |= std::uint64_t { cls.tabled[text[first + b] & 0xFF] } << b;
        } else {
            for (int b = 0; b < count; ++b)
                word |= std::uint64_t { holds(cls, text[first + b]) } << b;
        }
        bits[first / 64] = word;
    }
}

bool ChunkSearch::holds(const BlockClass& cls, char16_t unit) const
{
    return unit < kTabled ? cls.tabled[unit] != 0 : m_program.tokenMatches(m_program.tokens[cls.token], unit);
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
    std::ptrdiff_t found = -1;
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

    void finish(std::size_t chunk, std::ptrdiff_t start, std::size_t chunkSteps)
    {
        {
            const std::lock_guard lock(mutex);
            --busy;
            steps += chunkSteps;
            if (start >= 0 && chunk < foundIn) {
                foundIn = chunk;
                found = start;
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
            search.emplace(*job.program, *job.plan, job.value);
        const std::ptrdiff_t from = job.begin + std::ptrdiff_t(chunk) * job.perChunk;
        std::size_t steps = 0;
        const std::ptrdiff_t start = search->find(from, std::min(job.end, from + job.perChunk), steps);
        shared.finish(chunk, start, steps);
    }
}

std::ptrdiff_t findSplit(const Program& program, const BlockPlan& plan, const BlockValue& value,
    std::ptrdiff_t begin, std::ptrdiff_t end, std::size_t& steps)
{
    const std::ptrdiff_t perChunk = startsPerChunk(plan.size);
    const auto shared = std::make_shared<SharedChunks>(ChunkedSearch {
        &program, &plan, value, begin, end, perChunk, std::size_t((end - begin + perChunk - 1) / perChunk) });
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

std::optional<BlockPlan> planBlocks(const Program& program, const Segment& segment)
{
    BlockPlan plan;
    plan.size = segment.size;
    plan.classAt.assign(segment.size, -1);
    std::unordered_map<std::string, std::uint32_t> classes;
    std::uint32_t others = 0; // classes that are not a literal's, each read from the value on its own
    for (std::uint32_t j = 0; j < segment.size; ++j) {
        const Token& token = program.tokens[segment.begin + j];
        if (token.kind == TokenKind::AnyChar)
            continue;
        const auto [known, added]
            = classes.try_emplace(classKey(program, token), std::uint32_t(plan.classes.size()));
        if (added) {
            if (token.kind != TokenKind::Literal && ++others > segment.words)
                return std::nullopt;
            plan.classes.push_back(blockClass(program, segment.begin + j));
        }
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
    const std::ptrdiff_t stop = end - std::ptrdiff_t { plan.size } + 1; // one past the last start
    if (stop <= begin)
        return -1;
    if (stop - begin >= kSplitStarts)
        return findSplit(program, plan, value, begin, stop, steps);
    ChunkSearch search(program, plan, value);
    const std::ptrdiff_t perChunk = startsPerChunk(plan.size);
    for (std::ptrdiff_t from = begin; from < stop; from += perChunk) {
        const std::ptrdiff_t start = search.find(from, std::min(stop, from + perChunk), steps);
        if (start >= 0)
            return start;
    }
    return -1;
}

} // namespace forms::like
