#include "forms/like_program.h"

#include "forms/like_block_search.h"

#include <algorithm>
#include <bit>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace forms::like {

namespace {

// The matcher is written once and instantiated twice: without counting for
// the filter, and with counting for the tests that bound its work.
struct NoSteps {
    void add(std::size_t) { }
};

struct CountedSteps {
    std::size_t& total;
    void add(std::size_t n) { total += n; }
};

#if defined(__SSE2__)
// Bit 2k of the result is set when unit k of the eight at `at` is a stop.
int stopsAmongEight(const char16_t* at, __m128i wantA, __m128i wantB)
{
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i wanted = _mm_or_si128(_mm_cmpeq_epi16(units, wantA), _mm_cmpeq_epi16(units, wantB));
    const __m128i highByte = _mm_set1_epi16(static_cast<short>(0xFF00));
    const __m128i tabled = _mm_cmpeq_epi16(_mm_and_si128(units, highByte), _mm_setzero_si128());
    return _mm_movemask_epi8(wanted) | (~_mm_movemask_epi8(tabled) & 0xFFFF);
}
#endif

// The first unit from `from` on that is `a`, `b` or beyond the tables. Names
// are short and mostly Latin, so eight units are compared at a time; the last
// eight overlap the ones before, which held no stop.
const char16_t* findUnit(const char16_t* from, const char16_t* end, char16_t a, char16_t b)
{
#if defined(__SSE2__)
    if (end - from >= 8) {
        const __m128i wantA = _mm_set1_epi16(static_cast<short>(a));
        const __m128i wantB = _mm_set1_epi16(static_cast<short>(b));
        const char16_t* last = end - 8;
        for (;;) {
            const int stops = stopsAmongEight(from, wantA, wantB);
            if (stops != 0)
                return from + std::countr_zero(static_cast<unsigned>(stops)) / 2;
            if (from == last)
                return end;
            from = std::min(from + 8, last);
        }
    }
#endif
    while (from != end && *from != a && *from != b && *from < kTabled)
        ++from;
    return from;
}

// As findUnit, for a first token that matches more than two tabled code points.
const char16_t* findTabled(
    const char16_t* from, const char16_t* end, const std::uint64_t* table, std::uint32_t words)
{
    while (from != end && *from < kTabled && !(table[std::size_t { *from } * words] & 1))
        ++from;
    return from;
}

// A view of the value between `begin` and `end`, both on code point boundaries.
struct Window {
    const char16_t* text;
    std::ptrdiff_t begin;
    std::ptrdiff_t end;
};

template <class Steps> class Matcher {
public:
    Matcher(const Program& program, Steps& steps)
        : m_program(program)
        , m_steps(steps)
    {
    }

    bool run(QStringView value);

private:
    [[gnu::noinline]] bool matchForward(const Segment& segment, Window& window);
    [[gnu::noinline]] bool matchBackward(const Segment& segment, Window& window);
    bool search(const Segment& segment, Window& window);
    bool searchOne(const Segment& segment, Window& window);
    [[gnu::noinline]] bool searchRun(const LiteralRun& run, Window& window);
    [[gnu::noinline]] bool searchWide(const Segment& segment, Window& window);
    [[gnu::noinline]] bool searchBlocks(const BlockPlan& plan, Window& window);
    const BlockValue& blockValue(const Window& window);
    [[gnu::always_inline]] inline bool skipToFirstToken(
        const Segment& segment, const Window& window, std::ptrdiff_t& i);
    [[gnu::noinline]] std::uint64_t maskWord(const Segment& segment, char32_t c, std::uint32_t word) const;

    const Program& m_program;
    Steps& m_steps;
    std::optional<BlockValue> m_blockValue; // read at the first block search, for the whole value
};

template <class Steps> bool Matcher<Steps>::run(QStringView value)
{
    const std::vector<Segment>& segments = m_program.segments;
    // A value too short or too long for any match is refused before any unit is read.
    const auto units = std::size_t(value.size());
    if (units < m_program.unitsAtLeast || units > m_program.unitsAtMost)
        return false;
    Window window { value.utf16(), 0, value.size() };
    // The filter's patterns open and close with a star, so the anchored ends
    // are most often empty.
    if (segments.front().size != 0 && !matchForward(segments.front(), window))
        return false;
    if (segments.size() == 1)
        return window.begin == window.end;
    if (segments.back().size != 0 && !matchBackward(segments.back(), window))
        return false;
    // Between stars, the leftmost place for each segment leaves the most room
    // for the ones after it, so no choice is ever revisited.
    const Segment* const last = &segments.back();
    for (const Segment* segment = &segments.front() + 1; segment != last; ++segment) {
        if (!search(*segment, window))
            return false;
    }
    return true;
}

// Matches `segment` at the start of the window and moves the start past it.
template <class Steps> bool Matcher<Steps>::matchForward(const Segment& segment, Window& window)
{
    for (std::uint32_t j = 0; j < segment.size; ++j) {
        m_steps.add(1);
        if (window.begin >= window.end)
            return false;
        const char32_t c = readCodePoint(window.text, window.end, window.begin);
        if (!m_program.tokenMatches(m_program.tokens[segment.begin + j], c))
            return false;
    }
    return true;
}

// Matches `segment` at the end of the window and moves the end before it.
template <class Steps> bool Matcher<Steps>::matchBackward(const Segment& segment, Window& window)
{
    for (std::uint32_t j = segment.size; j-- > 0;) {
        m_steps.add(1);
        if (window.end <= window.begin)
            return false;
        const char32_t c = readCodePointBackward(window.text, window.end);
        if (!m_program.tokenMatches(m_program.tokens[segment.begin + j], c))
            return false;
    }
    return true;
}

// Finds the leftmost occurrence of `segment` in the window by Shift-And: bit j
// of the state says that tokens 0..j match the code points just read.
template <class Steps> bool Matcher<Steps>::search(const Segment& segment, Window& window)
{
    if (segment.size == 1 && segment.firstUnits)
        return searchOne(segment, window);
    if (segment.words > 1) {
        if (segment.run)
            return searchRun(m_program.runs[*segment.run], window);
        if (segment.blocks)
            return searchBlocks(m_program.blocks[*segment.blocks], window);
        return searchWide(segment, window);
    }
    const std::uint64_t* table = m_program.masksOf(segment);
    const std::uint64_t found = std::uint64_t { 1 } << (segment.size - 1);
    std::uint64_t state = 0;
    for (std::ptrdiff_t i = window.begin; i < window.end;) {
        if (state == 0 && !skipToFirstToken(segment, window, i))
            return false;
        m_steps.add(1);
        const char16_t unit = window.text[i];
        std::uint64_t mask;
        if (unit < kTabled) {
            mask = table[unit];
            ++i;
        } else {
            mask = maskWord(segment, readCodePoint(window.text, window.end, i), 0);
        }
        state = ((state << 1) | 1) & mask;
        if (state & found) {
            window.begin = i;
            return true;
        }
    }
    return false;
}

// A segment of one token that matches at most two tabled code points, as
// the "A" of the filter's "*A*": the first stop the unit scan finds is a
// match unless it lies beyond the tables, where the token decides.
template <class Steps> bool Matcher<Steps>::searchOne(const Segment& segment, Window& window)
{
    const Token& token = m_program.tokens[segment.begin];
    std::ptrdiff_t i = window.begin;
    while (i < window.end && skipToFirstToken(segment, window, i)) {
        m_steps.add(1);
        const bool matched = window.text[i] < kTabled
            ? (++i, true)
            : m_program.tokenMatches(token, readCodePoint(window.text, window.end, i));
        if (matched) {
            window.begin = i;
            return true;
        }
    }
    return false;
}

// A run is searched for by its units' case keys; none of its literals is a
// surrogate, so a match found this way starts and ends on code points.
template <class Steps> bool Matcher<Steps>::searchRun(const LiteralRun& run, Window& window)
{
    const char16_t* from = window.text + window.begin;
    const auto length = qsizetype(run.keys.size());
    const qsizetype found = automation::twoWayFind(
        run.keys.data(), length, run.factor, window.end - window.begin, [&](qsizetype i) {
            m_steps.add(1);
            return caseKey(from[i]);
        });
    if (found < 0)
        return false;
    window.begin += found + length;
    return true;
}

template <class Steps> bool Matcher<Steps>::searchBlocks(const BlockPlan& plan, Window& window)
{
    std::size_t steps = 0;
    const std::ptrdiff_t matchEnd
        = findInBlocks(m_program, plan, blockValue(window), window.begin, window.end, steps);
    m_steps.add(steps);
    if (matchEnd < 0)
        return false;
    window.begin = matchEnd;
    return true;
}

// Read at the first search in blocks, over that search's window, which
// holds the windows of every later search: so the value is read once a
// match however many segments are searched this way.
template <class Steps> const BlockValue& Matcher<Steps>::blockValue(const Window& window)
{
    if (!m_blockValue) {
        m_steps.add(std::size_t(window.end - window.begin));
        m_blockValue = blockValueOf(window.text, window.begin, window.end);
    }
    return *m_blockValue;
}

// Shift-And over several words, for segments longer than 64 tokens: the
// search in blocks takes every such segment that is not a literal run, and
// this one is kept as the measure it is held to, in the tests and the
// benchmarks, which take a program's block plans away to reach it.
template <class Steps> bool Matcher<Steps>::searchWide(const Segment& segment, Window& window)
{
    const std::uint32_t words = segment.words;
    const std::uint64_t* table = m_program.masksOf(segment);
    const std::uint64_t found = std::uint64_t { 1 } << ((segment.size - 1) % 64);
    std::vector<std::uint64_t> state(words, 0);
    std::vector<std::uint64_t> computed(words, 0);
    std::uint64_t alive = 0;
    for (std::ptrdiff_t i = window.begin; i < window.end;) {
        if (alive == 0 && !skipToFirstToken(segment, window, i))
            return false;
        m_steps.add(words);
        const std::uint64_t* mask = computed.data();
        if (window.text[i] < kTabled) {
            mask = table + std::size_t { window.text[i++] } * words;
        } else {
            const char32_t c = readCodePoint(window.text, window.end, i);
            for (std::uint32_t w = 0; w < words; ++w)
                computed[w] = maskWord(segment, c, w);
        }
        std::uint64_t carry = 1;
        alive = 0;
        for (std::uint32_t w = 0; w < words; ++w) {
            const std::uint64_t shifted = (state[w] << 1) | carry;
            carry = state[w] >> 63;
            state[w] = shifted & mask[w];
            alive |= state[w];
        }
        if (state[words - 1] & found) {
            window.begin = i;
            return true;
        }
    }
    return false;
}

// With no partial match alive, the scan may jump to the next code point that
// the segment's first token matches, since any other leaves the state empty.
// It stops early at a code point beyond the tables, which the caller reads.
template <class Steps>
bool Matcher<Steps>::skipToFirstToken(const Segment& segment, const Window& window, std::ptrdiff_t& i)
{
    const char16_t* from = window.text + i;
    const char16_t* end = window.text + window.end;
    const char16_t* candidate = segment.firstUnits
        ? findUnit(from, end, segment.firstUnits->front(), segment.firstUnits->back())
        : findTabled(from, end, m_program.masksOf(segment), segment.words);
    m_steps.add(static_cast<std::size_t>(candidate - from));
    i = candidate - window.text;
    return candidate != end;
}

// Word `word` of the mask of a code point beyond the tables, token by token.
template <class Steps>
std::uint64_t Matcher<Steps>::maskWord(const Segment& segment, char32_t c, std::uint32_t word) const
{
    std::uint64_t mask = 0;
    const std::uint32_t first = word * 64;
    const std::uint32_t last = std::min(segment.size, first + 64);
    for (std::uint32_t j = first; j < last; ++j) {
        if (m_program.tokenMatches(m_program.tokens[segment.begin + j], c))
            mask |= std::uint64_t { 1 } << (j - first);
    }
    return mask;
}

} // namespace

bool match(const Program& program, QStringView value)
{
    NoSteps steps;
    return Matcher<NoSteps>(program, steps).run(value);
}

bool match(const Program& program, QStringView value, std::size_t& steps)
{
    CountedSteps counted { steps };
    return Matcher<CountedSteps>(program, counted).run(value);
}

} // namespace forms::like
