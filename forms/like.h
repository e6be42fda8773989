#pragma once

// The runtime's wildcard match with text comparison.
//
//   const forms::LikePattern pattern(u"*AN*");   // compiled once
//   pattern.matches(u"Hollick, Brandt");         // true: letters match in any case
//   forms::Like(Variant(u"Pendry, Tobin"_s), pattern);   // Variant(Boolean::False)
//   forms::Like(Variant::null(), pattern);       // null
//
// In a pattern, "*" matches any run of characters, "?" one character, "#" one
// digit 0-9, "[list]" one character in the list and "[!list]" one not in it.
// A list holds characters and ranges such as "A-Z", which follow the default
// locale's sort order, case-insensitively. A hyphen first or last in a list,
// and "!" anywhere but first, stand for themselves; "[]" matches the empty
// string; "[!]" matches a literal "!"; "]" outside a list is itself. The
// whole value must match the whole pattern. A character is a code point, so a
// surrogate pair is one "?".
//
// A pattern with an unclosed "[" or a range written high-low, such as
// "[Z-A]", is invalid: every match against it raises 93 "Invalid pattern
// string", and making it raises nothing, so a walk over no rows is quiet.
//
// Matching takes time linear in the value for each star-separated piece of the
// pattern (at worst value × pattern), without recursion, and memory bounded by
// the pattern. A piece of more than 64 literals is found by the Two-Way
// search, in time linear in the value alone; a longer piece that mixes
// literals with "?", "#" or lists is tried 64 starts at a time, by code
// points where the value holds surrogates, on several threads for a value of
// millions of units; and a value too short for the pattern is refused at once. The filter's own shape,
// "*text*" with plain ASCII text, is a folded vector search over an ASCII value; any other value or pattern
// goes to the general matcher.

#include "automation/folded_scan.h"
#include "automation/folded_scan_short.h"
#include "automation/variant.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace forms {

namespace like {
struct Program;
} // namespace like

class LikePattern {
public:
    /// Compiles `pattern` under the default QLocale's collation.
    explicit LikePattern(QStringView pattern);

    /// Whether the whole of `value` matches. Raises 93 when the pattern is invalid.
    [[nodiscard]] bool matches(QStringView value) const;
    /// As matches, and adds the number of matcher steps taken to `steps`, so
    /// that tests can bound the work without timing it.
    [[nodiscard]] bool matches(QStringView value, std::size_t& steps) const;

    /// The fewest code points a matching value holds, and the most when the
    /// pattern has no star; a value outside them is refused without a look.
    [[nodiscard]] std::size_t shortestMatch() const;
    [[nodiscard]] std::optional<std::size_t> longestMatch() const;
    /// Whether every text matches: a valid pattern of stars alone, which
    /// needs no look at a value, nor its upper-casing first.
    [[nodiscard]] bool matchesEveryText() const { return m_matchesEveryText; }

private:
    friend automation::Variant Like(const automation::Variant& value, const LikePattern& pattern);
    friend automation::Variant LikeUpperCased(const automation::Variant& value, const LikePattern& pattern);
    enum class Answer : std::uint8_t { Matches, Fails, Unknown };
    [[nodiscard]] bool matchValue(QStringView value) const;
    [[nodiscard]] Answer answerUpperCased(const automation::Variant& value) const;
    [[nodiscard]] automation::Variant likeUpperCasedFirst(const automation::Variant& value) const;
    [[nodiscard]] static bool isAsciiText(QStringView value);
    [[nodiscard]] static bool isAsciiText(QLatin1StringView value);

    std::shared_ptr<const like::Program> m_program;
    QString m_contained; // for "*text*" of plain ASCII text: the text in lower case; else empty
    QByteArray m_containedLatin1; // the same a byte a unit
    automation::ShortNeedle m_short; // m_contained when it is one or two units long
    bool m_asciiDecides; // the search for m_contained is the answer for every value
    // Asked for every value a walk matches, and the same for each, so it is
    // worked out once here.
    bool m_matchesEveryText;
};

/// Boolean True or False for a match of `value` against `pattern`, and null
/// for a null value (without looking at the pattern). Any other kind is first
/// converted to its string; an object raises 13. Raises 93 for an invalid pattern.
[[nodiscard]] automation::Variant Like(const automation::Variant& value, const LikePattern& pattern);
/// As above, compiling `pattern` for this one call.
[[nodiscard]] automation::Variant Like(const automation::Variant& value, const QString& pattern);

// A "*text*" of ASCII found in the value as it stands lies in a run of ASCII,
// which upper-casing keeps whole and in place, letters in capitals that the
// search folds anyway; and a value that is all ASCII changes only in its
// letters' case. Only a value beyond ASCII, where the search finds nothing,
// needs upper-casing to be sure.
inline LikePattern::Answer LikePattern::answerUpperCased(const automation::Variant& value) const
{
    if (m_contained.isEmpty() || m_matchesEveryText || !value.isString())
        return Answer::Unknown;
    if (const automation::SharedText* shared = value.sharedTextOrNull(); shared && shared->isLatin1()) {
        const QLatin1StringView text = shared->latin1();
        if (m_short.length != 0 ? automation::containsFoldedShort(text, m_short)
                                : automation::containsFoldedAscii(text, QLatin1StringView(m_containedLatin1)))
            return Answer::Matches;
        return isAsciiText(text) ? Answer::Fails : Answer::Unknown;
    }
    const QStringView text = value.stringRef();
    if (m_short.length != 0 ? automation::containsFoldedShort(text, m_short)
                            : automation::containsFoldedAscii(text, m_contained))
        return Answer::Matches;
    return isAsciiText(text) ? Answer::Fails : Answer::Unknown;
}

/// Like(UCase(value), pattern), the filter walk's test of every row. Where
/// upper-casing cannot change the answer, `value` is matched as it stands,
/// so that no upper-cased copy is made for it. Inline, so that the walk's
/// common answer is neither a call nor a variant in memory.
[[nodiscard]] inline automation::Variant LikeUpperCased(
    const automation::Variant& value, const LikePattern& pattern)
{
    switch (pattern.answerUpperCased(value)) {
    case LikePattern::Answer::Matches: return automation::toBoolean(true);
    case LikePattern::Answer::Fails: return automation::toBoolean(false);
    case LikePattern::Answer::Unknown: break;
    }
    return pattern.likeUpperCasedFirst(value);
}

} // namespace forms
