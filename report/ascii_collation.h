#pragma once

// The text order's collator, and its fast path for ASCII: a table of each
// ASCII character's collation rank, made from the locale's own collator and
// used only where it agrees with that collator on every two-character
// string of ASCII (row_order.h says more).
//
//   const AsciiCollation* ascii = AsciiCollation::forDefaultLocale();   // null where it would differ
//   if (ascii && AsciiCollation::covers(a) && AsciiCollation::covers(b))
//       ascii->compare(a, b);                                           // as textCollator() would order them

#include <QCollator>
#include <QLatin1StringView>
#include <QStringView>

#include <array>
#include <compare>
#include <cstdint>

namespace report {

/// The collator the text order follows: the default locale's, or the common
/// one for C and POSIX; case-insensitive, with digit runs as numbers.
[[nodiscard]] QCollator textCollator();

class AsciiCollation {
public:
    /// The table for the default locale, or null when the locale orders ASCII
    /// other than character by character. Made once per locale, by
    /// whichever thread asks first; safe to call from any thread.
    [[nodiscard]] static const AsciiCollation* forDefaultLocale();

    /// Whether every unit of `text` is ASCII, so that compare() may judge it.
    [[nodiscard]] static bool covers(QStringView text);
    [[nodiscard]] static bool covers(QLatin1StringView text);

    /// As textCollator()'s sort keys compare, for ASCII texts: <0, 0 or >0.
    [[nodiscard]] int compare(QStringView a, QStringView b) const;
    /// compare() for texts of either form, QStringView or QLatin1StringView.
    template <typename A, typename B> [[nodiscard]] int compareAny(A a, B b) const;
    /// The first 32 bytes of what compare() reads: the ranks of the
    /// significant characters, and for each run of digits its length and
    /// digits, packed so that prefixes compare as compare() would, up to a tie.
    struct Prefix {
        std::array<std::uint64_t, 4> words {}; // eight bytes each, the first in the high byte
        auto operator<=>(const Prefix&) const = default;
    };
    /// `whole`, where given, says whether the prefix holds all of it, so
    /// that equal whole prefixes are equal texts.
    [[nodiscard]] Prefix prefix(QStringView text, bool* whole = nullptr) const;

private:
    AsciiCollation() = default;
    [[nodiscard]] bool agreesWithCollator() const;
    [[nodiscard]] bool digitsAreContiguous() const;

    // 0 for a character the collator ignores, else its rank from 1.
    std::array<std::uint8_t, 128> m_rank {};
};

} // namespace report
