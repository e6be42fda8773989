#pragma once

// The locale's case-insensitive sort order of single characters, which the
// ranges of a wildcard list follow.
//
//   const auto collation = LikeCollation::forLocale(QLocale());
//   collation->compare(U'É', U'Z') < 0;   // en_US: É sorts between E and F
//   collation->compare(U'#', U'*') > 0;   // en_US: "*" sorts before "#"
//
// Comparisons of two ASCII characters read a rank table that was sorted by
// the locale's own collator, so they agree with it by construction and cost
// no collator call; anything else asks the collator.
//
// Threads: a collation is used on the thread that made it, and asserts so.
// The per-locale cache takes no lock, and forLocale asserts that every call
// comes from the thread that made the first one. A QCollator is not safe to
// share between threads, so a search on other threads makes collations of
// their own (locale()).

#include <QCollator>
#include <QLocale>

#include <array>
#include <cstdint>
#include <memory>
#include <thread>

namespace forms {

class LikeCollation {
public:
    /// The collation of `locale`, shared with every pattern compiled under it.
    /// Only on the thread that called it first (see above).
    [[nodiscard]] static std::shared_ptr<const LikeCollation> forLocale(const QLocale& locale);

    explicit LikeCollation(const QLocale& locale);

    /// Negative, zero or positive as `a` sorts before, with or after `b`,
    /// ignoring case.
    [[nodiscard]] int compare(char32_t a, char32_t b) const;
    /// The collator's own answer, without the ASCII rank table.
    [[nodiscard]] int collatorCompare(char32_t a, char32_t b) const;

    /// The locale it orders by, to make a collation for another thread.
    [[nodiscard]] QLocale locale() const { return m_locale; }

private:
    QLocale m_locale;
    std::thread::id m_owner = std::this_thread::get_id();
    QCollator m_collator;
    std::array<std::uint8_t, 128> m_asciiRank {};
};

} // namespace forms
