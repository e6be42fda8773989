#include "forms/like_block_search.h"
#include "forms/like_program.h"

#include <array>
#include <string>
#include <string_view>

namespace forms::like {

namespace {

char32_t computeCaseKey(char32_t c)
{
    // Folding first joins forms that upper-casing alone keeps apart ("ẞ" and
    // "ß"); upper-casing then gives ASCII letters their capital as the key.
    return QChar::toUpper(QChar::toCaseFolded(c));
}

const std::array<char32_t, kTabled>& tabledKeys()
{
    static const std::array<char32_t, kTabled> keys = [] {
        std::array<char32_t, kTabled> table {};
        for (char32_t c = 0; c < kTabled; ++c)
            table[c] = computeCaseKey(c);
        return table;
    }();
    return keys;
}

void tableSegment(const Program& program, const Segment& segment, std::uint64_t* table);
std::optional<std::array<char16_t, 2>> firstUnits(const Program& program, const Token& first);

std::u32string codePoints(QStringView text)
{
    std::u32string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    const char16_t* units = text.utf16();
    for (std::ptrdiff_t i = 0; i < text.size();)
        result.push_back(readCodePoint(units, text.size(), i));
    return result;
}

class Compiler {
public:
    explicit Compiler(const QLocale& locale)
        : m_locale(locale)
    {
    }

    Program run(const std::u32string& pattern);

private:
    bool compileList(const std::u32string& pattern, std::size_t& i);
    bool readMembers(const std::u32string& pattern, std::size_t& i, CharList& list);
    bool addRange(CharList& list, char32_t low, char32_t high);
    void addToken(TokenKind kind, char32_t key = 0, std::uint32_t list = 0);
    void addStar();
    void closeSegment();
    void tableSearchedSegments();
    bool makeRun(Segment& segment);
    void addBlockPlan(Segment& segment);

    const QLocale& m_locale;
    Program m_program;
    std::uint32_t m_segmentBegin = 0;
};

Program Compiler::run(const std::u32string& pattern)
{
    for (std::size_t i = 0; i < pattern.size();) {
        const char32_t c = pattern[i++];
        switch (c) {
        case U'*': addStar(); break;
        case U'?': addToken(TokenKind::AnyChar); break;
        case U'#': addToken(TokenKind::Digit); break;
        case U'[':
            if (!compileList(pattern, i)) {
                Program invalid;
                invalid.invalid = true;
                return invalid;
            }
            break;
        default: addToken(TokenKind::Literal, caseKey(c)); break;
        }
    }
    closeSegment();
    tableSearchedSegments();
    m_program.unitsAtLeast = m_program.tokens.size();
    if (m_program.segments.size() == 1)
        m_program.unitsAtMost = 2 * m_program.tokens.size();
    return std::move(m_program);
}

// Compiles the list after a "[" that `i` has passed; false when it is invalid.
bool Compiler::compileList(const std::u32string& pattern, std::size_t& i)
{
    const std::u32string_view rest = std::u32string_view(pattern).substr(i);
    if (rest.starts_with(U']')) { // "[]" matches the empty string, so it adds no token.
        ++i;
        return true;
    }
    if (rest.starts_with(U"!]")) { // "[!]" has nothing to negate: it is "!".
        i += 2;
        addToken(TokenKind::Literal, U'!');
        return true;
    }
    CharList list;
    if (rest.starts_with(U'!')) {
        list.negated = true;
        ++i;
    }
    if (!readMembers(pattern, i, list))
        return false;
    m_program.lists.push_back(std::move(list));
    addToken(TokenKind::List, 0, static_cast<std::uint32_t>(m_program.lists.size() - 1));
    return true;
}

// Reads members up to and past the closing "]"; false when there is none or
// a range is written high-low.
bool Compiler::readMembers(const std::u32string& pattern, std::size_t& i, CharList& list)
{
    while (i < pattern.size()) {
        const char32_t c = pattern[i++];
        if (c == U']')
            return true;
        // A hyphen makes a range only between two members, so one that is
        // first or last in the list stands for itself.
        const bool range = i + 1 < pattern.size() && pattern[i] == U'-' && pattern[i + 1] != U']';
        if (!range) {
            list.keys.push_back(caseKey(c));
            continue;
        }
        if (!addRange(list, c, pattern[i + 1]))
            return false;
        i += 2;
    }
    return false;
}

bool Compiler::addRange(CharList& list, char32_t low, char32_t high)
{
    if (!m_program.collation)
        m_program.collation = LikeCollation::forLocale(m_locale);
    if (m_program.collation->compare(low, high) > 0)
        return false;
    list.ranges.emplace_back(low, high);
    return true;
}

void Compiler::addToken(TokenKind kind, char32_t key, std::uint32_t list)
{
    if (kind == TokenKind::List) {
        CharList& added = m_program.lists[list];
        for (char32_t c = 0; c < kTabled; ++c)
            added.tabled[c] = added.holds(c, m_program.collation.get()) != added.negated;
    }
    m_program.tokens.push_back(Token { kind, key, list });
}

void Compiler::addStar()
{
    // Stars in a row match what one star matches.
    const bool afterStar = !m_program.segments.empty() && m_segmentBegin == m_program.tokens.size();
    if (!afterStar)
        closeSegment();
}

void Compiler::closeSegment()
{
    const auto end = static_cast<std::uint32_t>(m_program.tokens.size());
    m_program.segments.push_back(
        Segment { m_segmentBegin, end - m_segmentBegin, 0, 0, std::nullopt, std::nullopt, std::nullopt });
    m_segmentBegin = end;
}

void Compiler::tableSearchedSegments()
{
    for (std::size_t s = 1; s + 1 < m_program.segments.size(); ++s) {
        Segment& segment = m_program.segments[s];
        segment.words = (segment.size + 63) / 64;
        if (makeRun(segment))
            continue;
        segment.firstUnits = firstUnits(m_program, m_program.tokens[segment.begin]);
        // A wide segment's table, a word an entry for every 64 tokens, is
        // made when it is first searched: most values are too short for a
        // pattern that long, and are refused before any search.
        if (segment.words > 1) {
            addBlockPlan(segment);
            segment.masks = static_cast<std::uint32_t>(m_program.wide.size());
            m_program.wide.push_back(std::make_unique<WideMasks>());
            continue;
        }
        segment.masks = static_cast<std::uint32_t>(m_program.masks.size());
        m_program.masks.resize(m_program.masks.size() + kTabled);
        tableSegment(m_program, segment, m_program.masks.data() + segment.masks);
    }
}

// A long segment of literals is found by the Two-Way search, in time linear
// in the value, where Shift-And would take a word a step for every 64
// tokens. A run compares a unit's key with each literal's, which is the same
// as comparing code points only while no literal is a surrogate or beyond.
bool Compiler::makeRun(Segment& segment)
{
    if (segment.size <= 64)
        return false;
    LiteralRun run;
    run.keys.reserve(segment.size);
    for (std::uint32_t j = 0; j < segment.size; ++j) {
        const Token& token = m_program.tokens[segment.begin + j];
        if (token.kind != TokenKind::Literal || token.key > 0xFFFF || QChar::isSurrogate(token.key))
            return false;
        run.keys.push_back(token.key);
    }
    run.factor = automation::twoWayFactor(run.keys.data(), qsizetype(run.keys.size()));
    segment.run = static_cast<std::uint32_t>(m_program.runs.size());
    m_program.runs.push_back(std::move(run));
    return true;
}

void Compiler::addBlockPlan(Segment& segment)
{
    segment.blocks = static_cast<std::uint32_t>(m_program.blocks.size());
    m_program.blocks.push_back(planBlocks(m_program, segment));
}

void tableSegment(const Program& program, const Segment& segment, std::uint64_t* table)
{
    for (std::uint32_t j = 0; j < segment.size; ++j) {
        const Token& token = program.tokens[segment.begin + j];
        for (char32_t c = 0; c < kTabled; ++c) {
            if (program.tokenMatches(token, c))
                table[c * segment.words + j / 64] |= std::uint64_t { 1 } << (j % 64);
        }
    }
}

std::optional<std::array<char16_t, 2>> firstUnits(const Program& program, const Token& first)
{
    // A unit beyond the tables stands for "none": the scan stops there anyway.
    std::array<char16_t, 2> units { u'\uFFFF', u'\uFFFF' };
    std::size_t count = 0;
    for (char16_t c = 0; c < kTabled; ++c) {
        if (!program.tokenMatches(first, c))
            continue;
        if (count == units.size())
            return std::nullopt;
        units[count++] = c;
    }
    if (count == 1)
        units[1] = units[0];
    return units;
}

} // namespace

char32_t caseKey(char32_t c)
{
    return c < kTabled ? tabledKeys()[c] : computeCaseKey(c);
}

bool CharList::holds(char32_t c, const LikeCollation* collation) const
{
    const char32_t key = caseKey(c);
    for (const char32_t member : keys) {
        if (member == key)
            return true;
    }
    for (const auto& [low, high] : ranges) {
        if (collation->compare(low, c) <= 0 && collation->compare(c, high) <= 0)
            return true;
    }
    return false;
}

const std::uint64_t* Program::wideMasksOf(const Segment& segment) const
{
    WideMasks& table = *wide[segment.masks];
    std::call_once(table.made, [&] {
        table.masks.resize(std::size_t { kTabled } * segment.words);
        tableSegment(*this, segment, table.masks.data());
    });
    return table.masks.data();
}

bool Program::tokenMatches(const Token& token, char32_t c) const
{
    switch (token.kind) {
    case TokenKind::Literal: return caseKey(c) == token.key;
    case TokenKind::AnyChar: return true;
    case TokenKind::Digit: return c >= U'0' && c <= U'9';
    case TokenKind::List: {
        const CharList& list = lists[token.list];
        return c < kTabled ? list.tabled[c] : list.holds(c, collation.get()) != list.negated;
    }
    }
    return false;
}

Program compile(QStringView pattern, const QLocale& locale)
{
    return Compiler(locale).run(codePoints(pattern));
}

} // namespace forms::like
