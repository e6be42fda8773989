#include "forms/like_chunk_search.h"

#include "forms/like_block_search.h"
#include "forms/like_program.h"

#include <QChar>
#include <QLocale>

#include <algorithm>
#include <bit>

namespace forms::like {

namespace {

constexpr std::ptrdiff_t kBlock = 64;
// The bitmaps a chunk holds at most, so that a segment of thousands of
// classes costs a bounded memory on each thread.
constexpr std::size_t kSlots = 256;
// A class is checked start by start until the tests cost this part of its
// bitmap's making, a test a code point of the chunk.
constexpr std::size_t kDirectShare = 16;

// The 64 bits of `bits` from bit `at` on.
std::uint64_t bitsAt(const std::uint64_t* bits, std::ptrdiff_t at)
{
    const std::ptrdiff_t word = at / 64;
    const int shift = int(at % 64);
    return shift == 0 ? bits[word] : (bits[word] >> shift) | (bits[word + 1] << (64 - shift));
}

} // namespace

ChunkSearch::ChunkSearch(const Program& program, const BlockPlan& plan, const BlockValue& value,
    std::ptrdiff_t end, Collation collation)
    : m_program(program)
    , m_plan(plan)
    , m_value(value)
    , m_end(end)
    , m_collation(collation)
    , m_order(plan.checks)
    , m_stateFor(plan.classes.size(), 0)
    , m_slotOf(plan.classes.size(), -1)
    , m_directCost(plan.classes.size(), 0)
{
}

// Calls `read` with the chunk's code points, the value's own units where
// they are its code points.
template <class Read> decltype(auto) ChunkSearch::withChars(Read&& read) const
{
    if (m_value.unitsAreCodePoints)
        return read(m_value.text + m_from);
    return read(static_cast<const char32_t*>(m_codePoints.data()));
}

std::ptrdiff_t ChunkSearch::find(std::ptrdiff_t from, std::ptrdiff_t to, std::size_t& steps)
{
    ++m_chunk;
    m_slotsTaken = 0;
    if (!readChunk(from, to, steps))
        return -1;
    m_enders.clear();
    for (std::ptrdiff_t block = 0; block < m_starts; block += kBlock) {
        std::uint64_t alive = m_starts - block >= kBlock ? ~std::uint64_t { 0 }
                                                         : (std::uint64_t { 1 } << (m_starts - block)) - 1;
        m_lastEnders.swap(m_enders);
        m_enders.clear();
        if (checkLastEnders(block, alive, steps))
            checkInOrder(block, alive, steps);
        if (alive != 0)
            return endOf(block + std::countr_zero(alive));
    }
    return -1;
}

// A pair that the chunk's edge cuts belongs to the chunk its high half is in,
// so each code point is a start of one chunk alone.
bool ChunkSearch::readChunk(std::ptrdiff_t from, std::ptrdiff_t to, std::size_t& steps)
{
    const auto size = std::ptrdiff_t { m_plan.size };
    m_from = from;
    if (m_value.unitsAreCodePoints) {
        m_starts = std::min(to, m_end - size + 1) - from;
        m_span = m_starts + size - 1;
        return m_starts > 0;
    }
    const char16_t* text = m_value.text;
    if (from > 0 && QChar::isLowSurrogate(text[from]) && QChar::isHighSurrogate(text[from - 1]))
        ++m_from;
    m_codePoints.clear();
    std::ptrdiff_t i = m_from;
    while (i < to && i < m_end)
        m_codePoints.push_back(readCodePoint(text, m_end, i));
    const auto starts = std::ptrdiff_t(m_codePoints.size());
    while (i < m_end && std::ptrdiff_t(m_codePoints.size()) < starts + size - 1)
        m_codePoints.push_back(readCodePoint(text, m_end, i));
    m_span = std::ptrdiff_t(m_codePoints.size());
    m_starts = std::min(starts, m_span - size + 1);
    steps += std::size_t(m_span);
    return m_starts > 0;
}

// The unit after the match that starts at the chunk's code point `start`.
std::ptrdiff_t ChunkSearch::endOf(std::ptrdiff_t start) const
{
    const std::ptrdiff_t length = start + std::ptrdiff_t { m_plan.size };
    if (m_value.unitsAreCodePoints)
        return m_from + length;
    std::ptrdiff_t i = m_from;
    for (std::ptrdiff_t n = 0; n < length; ++n)
        static_cast<void>(readCodePoint(m_value.text, m_end, i));
    return i;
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
    const std::uint64_t left = alive & wordOf(c.cls, block + c.offset, alive, steps);
    if (left != alive)
        m_enders.push_back(c.offset);
    alive = left;
    return alive != 0;
}

// Bit b says whether code point at + b is of class `cls`, for the b of `alive`.
std::uint64_t ChunkSearch::wordOf(
    std::uint32_t cls, std::ptrdiff_t at, std::uint64_t alive, std::size_t& steps)
{
    const BlockClass& info = m_plan.classes[cls];
    if (info.literal && m_literalsFor != m_chunk)
        fillLiterals(steps);
    if (m_stateFor[cls] != m_chunk) {
        if (info.literal)
            return 0; // the chunk holds no code point of it
        m_stateFor[cls] = m_chunk;
        m_slotOf[cls] = -1;
        m_directCost[cls] = 0;
    }
    if (m_slotOf[cls] < 0 && checkedDirectly(cls, alive, steps))
        return directWord(info, at, alive);
    return bitsAt(m_slots[std::size_t(m_slotOf[cls])].data(), at);
}

// Whether `cls`, which has no bitmap yet, is tested start by start this
// time; once the tests cost their share, its bitmap is made instead, while
// a slot is free. A literal's bitmap is made with the others' or not at all.
bool ChunkSearch::checkedDirectly(std::uint32_t cls, std::uint64_t alive, std::size_t& steps)
{
    const auto tests = std::size_t(std::popcount(alive));
    m_directCost[cls] += tests;
    const bool cheap = m_directCost[cls] * kDirectShare <= std::size_t(m_span);
    const std::int32_t slot = cheap || m_plan.classes[cls].literal ? -1 : takeSlot();
    if (slot < 0) {
        steps += tests;
        return true;
    }
    m_slotOf[cls] = slot;
    fill(m_plan.classes[cls], m_slots[std::size_t(slot)].data());
    steps += std::size_t(m_span);
    return false;
}

std::uint64_t ChunkSearch::directWord(const BlockClass& cls, std::ptrdiff_t at, std::uint64_t alive) const
{
    return withChars([&](const auto* chars) {
        std::uint64_t word = 0;
        for (std::uint64_t left = alive; left != 0; left &= left - 1) {
            const int b = std::countr_zero(left);
            word |= std::uint64_t { holds(cls, chars[at + b]) } << b;
        }
        return word;
    });
}

// A cleared bitmap for this chunk, or -1 when the chunk holds all it may.
std::int32_t ChunkSearch::takeSlot()
{
    if (m_slotsTaken == kSlots)
        return -1;
    if (m_slotsTaken == m_slots.size())
        m_slots.emplace_back();
    // One word past the span, for the reads of a block's last bits.
    m_slots[m_slotsTaken].assign(std::size_t(m_span / 64 + 2), 0);
    return std::int32_t(m_slotsTaken++);
}

// A code point is of one literal's class at most, so one reading of the
// chunk makes the bits of every literal, however many the segment holds, and
// only those that the chunk holds take a slot.
void ChunkSearch::fillLiterals(std::size_t& steps)
{
    withChars([&](const auto* chars) {
        for (std::ptrdiff_t i = 0; i < m_span; ++i) {
            const std::int32_t found = literalOf(chars[i]);
            if (found < 0)
                continue;
            const auto cls = std::size_t(found);
            if (m_stateFor[cls] != m_chunk) {
                m_stateFor[cls] = m_chunk;
                m_slotOf[cls] = takeSlot();
            }
            if (m_slotOf[cls] >= 0)
                m_slots[std::size_t(m_slotOf[cls])][std::size_t(i / 64)] |= std::uint64_t { 1 } << (i % 64);
        }
    });
    m_literalsFor = m_chunk;
    steps += std::size_t(m_span);
}

void ChunkSearch::fill(const BlockClass& cls, std::uint64_t* bits) const
{
    withChars([&](const auto* chars) {
        for (std::ptrdiff_t first = 0; first < m_span; first += 64) {
            const int count = int(std::min<std::ptrdiff_t>(64, m_span - first));
            std::uint64_t word = 0;
            if (m_value.allTabled) {
                for (int b = 0; b < count; ++b)
                    word |= std::uint64_t { cls.tabled[chars[first + b] & 0xFF] } << b;
            } else {
                for (int b = 0; b < count; ++b)
                    word |= std::uint64_t { holds(cls, chars[first + b]) } << b;
            }
            bits[first / 64] = word;
        }
    });
}

std::int32_t ChunkSearch::literalOf(char32_t c) const
{
    if (c < kTabled)
        return m_plan.literalByUnit[c];
    LiteralMet& met = m_literalsMet[c & 0xFF];
    if (met.c == c)
        return met.cls;
    const char32_t key = caseKey(c);
    const auto& byKey = m_plan.literalByKey;
    const auto found = std::lower_bound(
        byKey.begin(), byKey.end(), key, [](const auto& entry, char32_t k) { return entry.first < k; });
    met = { c, found != byKey.end() && found->first == key ? std::int32_t(found->second) : -1 };
    return met.cls;
}

bool ChunkSearch::holds(const BlockClass& cls, char32_t c) const
{
    if (c < kTabled && !cls.literal)
        return cls.tabled[c] != 0;
    const Token& token = m_program.tokens[cls.token];
    if (token.kind != TokenKind::List)
        return m_program.tokenMatches(token, c);
    const CharList& list = m_program.lists[token.list];
    return list.holds(c, collation()) != list.negated;
}

// Made only where a range meets a code point beyond the tables, which few
// values hold: opening a collator costs more than most searches.
const LikeCollation* ChunkSearch::collation() const
{
    if (m_collation == Collation::Program || !m_program.collation)
        return m_program.collation.get();
    if (!m_ownCollation)
        m_ownCollation = std::make_unique<const LikeCollation>(m_program.collation->locale());
    return m_ownCollation.get();
}

} // namespace forms::like
