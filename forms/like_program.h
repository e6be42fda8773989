#pragma once

// The compiled form of a wildcard pattern, shared by its compiler and matcher.
//
//   "*A?[0-9]*B" compiles to the segments "", "A?[0-9]" and "B": the first is
//   anchored at the start of the value, the last at its end, and each one in
//   between is searched for, leftmost first, with a bit-parallel scan.
//
// Every token consumes exactly one code point; "[]" compiles to nothing and a
// run of stars to one boundary between segments.

#include "automation/two_way_search.h"
#include "forms/like_collation.h"

#include <QChar>

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace forms::like {

/// The key under which two code points are the same letter in any case.
[[nodiscard]] char32_t caseKey(char32_t c);

/// Reads the code point at `i` and moves past it. A lone surrogate is one
/// code point of its own, as the matcher counts it.
[[nodiscard]] inline char32_t readCodePoint(const char16_t* text, std::ptrdiff_t end, std::ptrdiff_t& i)
{
    const char16_t unit = text[i++];
    if (QChar::isHighSurrogate(unit) && i < end && QChar::isLowSurrogate(text[i]))
        return QChar::surrogateToUcs4(unit, text[i++]);
    return unit;
}

/// Reads the code point that ends at `i` and moves before it.
[[nodiscard]] inline char32_t readCodePointBackward(const char16_t* text, std::ptrdiff_t& i)
{
    const char16_t unit = text[--i];
    if (QChar::isLowSurrogate(unit) && i > 0 && QChar::isHighSurrogate(text[i - 1])) {
        --i;
        return QChar::surrogateToUcs4(text[i], unit);
    }
    return unit;
}

/// The code points below this bound have their answers tabled at compile time.
inline constexpr char32_t kTabled = 256;

struct CharList {
    std::bitset<kTabled> tabled; // the whole answer, negation included, for U+0000..U+00FF
    std::vector<char32_t> keys; // case keys of the single members
    std::vector<std::pair<char32_t, char32_t>> ranges;
    bool negated = false;

    /// Whether `c` is a member, before negation.
    [[nodiscard]] bool holds(char32_t c, const LikeCollation* collation) const;
};

enum class TokenKind : std::uint8_t { Literal, AnyChar, Digit, List };

struct Token {
    TokenKind kind = TokenKind::AnyChar;
    char32_t key = 0; // a literal's case key
    std::uint32_t list = 0; // a list's index in Program::lists
};

struct Segment {
    std::uint32_t begin = 0; // first token
    std::uint32_t size = 0; // tokens
    std::uint32_t masks
        = 0; // offset in Program::masks of a searched segment's table, or index in Program::wide
    std::uint32_t words = 0; // 64-bit words per table entry
    // The tabled code units a searched segment's first token matches, when
    // there are at most two, so that a scan can compare for them directly.
    std::optional<std::array<char16_t, 2>> firstUnits;
    // A searched segment too long for one word of Shift-And that holds only
    // literals of one unit each is a run: its index in Program::runs.
    std::optional<std::uint32_t> run;
    // Any other segment that long is searched 64 starts at a time: its
    // index in Program::blocks.
    std::optional<std::uint32_t> blocks;
};

/// The table of a segment wider than one word, made on its first search.
struct WideMasks {
    std::once_flag made;
    std::vector<std::uint64_t> masks;
};

/// A literal run's case keys and their factorisation for the Two-Way search.
struct LiteralRun {
    std::vector<char32_t> keys;
    automation::TwoWayFactor factor;
};

/// The code points that some tokens of a segment take: one literal's case
/// key, the digits, or one list's members.
struct BlockClass {
    std::uint32_t token = 0; // a token of the class, which decides code points beyond the tables
    bool literal = false; // a literal's class, found through BlockPlan::literalByUnit
    std::array<std::uint8_t, kTabled> tabled {}; // for any other class, 1 for the tabled code points it holds
    std::size_t tabledCount = 0;
};

/// A token of a segment to check, by its place in the segment and its class.
struct BlockCheck {
    std::uint32_t offset = 0;
    std::uint32_t cls = 0;
};

/// A segment prepared for the search of 64 starts at a time: its tokens but
/// "?", each by its class, those of the classes holding fewest code points first.
struct BlockPlan {
    std::uint32_t size = 0; // the segment's tokens, "?" included
    std::vector<BlockClass> classes;
    std::vector<BlockCheck> checks;
    std::vector<std::int32_t> classAt; // by place in the segment: the class, or -1 for "?"
    // The literals' classes, which no code point shares, so that one reading
    // of the value makes the bits of them all: by tabled code point, and by
    // case key in order for the rest. -1 for none.
    std::array<std::int32_t, kTabled> literalByUnit {};
    std::vector<std::pair<char32_t, std::uint32_t>> literalByKey;
};

struct Program {
    std::vector<Token> tokens;
    std::vector<CharList> lists;
    std::vector<Segment> segments; // one more than the stars, each star between two
    // For each searched segment of one word, kTabled entries: bit j of an
    // entry says whether token j of the segment matches that code point.
    std::vector<std::uint64_t> masks;
    std::vector<std::unique_ptr<WideMasks>> wide; // the same for wider segments, by Segment::masks
    std::vector<LiteralRun> runs;
    std::vector<BlockPlan> blocks;
    std::shared_ptr<const LikeCollation> collation; // only when a list holds a range
    bool invalid = false;
    // The fewest and the most units a matching value holds: a token takes
    // one code point, of one unit or two.
    std::size_t unitsAtLeast = 0;
    std::size_t unitsAtMost = std::numeric_limits<std::size_t>::max();

    /// The fewest code points a match holds: one a token.
    [[nodiscard]] std::size_t shortestMatch() const { return tokens.size(); }
    /// The most code points a match holds, when the pattern has no star.
    [[nodiscard]] std::optional<std::size_t> longestMatch() const
    {
        return segments.size() == 1 ? std::optional(tokens.size()) : std::nullopt;
    }

    [[nodiscard]] bool tokenMatches(const Token& token, char32_t c) const;
    /// A searched segment's table: kTabled entries of segment.words words.
    /// A wide one's is made on the first call, by one caller if several call at once.
    [[nodiscard]] const std::uint64_t* masksOf(const Segment& segment) const
    {
        return segment.words <= 1 ? masks.data() + segment.masks : wideMasksOf(segment);
    }

private:
    [[nodiscard]] const std::uint64_t* wideMasksOf(const Segment& segment) const;
};

/// Compiles `pattern` with ranges ordered by `locale`. An invalid pattern
/// gives a program marked invalid, to be raised when it is first matched.
[[nodiscard]] Program compile(QStringView pattern, const QLocale& locale);

/// Whether the whole of `value` matches `program`, which must be valid;
/// `steps`, when given, counts the matcher's steps.
[[nodiscard]] bool match(const Program& program, QStringView value);
[[nodiscard]] bool match(const Program& program, QStringView value, std::size_t& steps);

} // namespace forms::like
