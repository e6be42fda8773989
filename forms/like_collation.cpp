#include "forms/like_collation.h"

#include <QChar>

#include <algorithm>
#include <numeric>
#include <thread>
#include <utility>
#include <vector>

namespace forms {

namespace {

QStringView codePointView(char32_t c, char16_t (&buffer)[2])
{
    if (QChar::requiresSurrogates(c)) {
        buffer[0] = QChar::highSurrogate(c);
        buffer[1] = QChar::lowSurrogate(c);
        return QStringView(buffer, 2);
    }
    buffer[0] = static_cast<char16_t>(c);
    return QStringView(buffer, 1);
}

} // namespace

std::shared_ptr<const LikeCollation> LikeCollation::forLocale(const QLocale& locale)
{
    // A collator is costly to open and its rank table to sort, and a pattern
    // is compiled at every key release, so each locale's collation is kept.
    // One thread, so no lock.
    [[maybe_unused]] static const std::thread::id owner = std::this_thread::get_id();
    Q_ASSERT_X(std::this_thread::get_id() == owner, "LikeCollation::forLocale",
        "patterns are compiled on one thread only");
    static std::vector<std::pair<QLocale, std::shared_ptr<const LikeCollation>>> cache;
    for (const auto& [cached, collation] : cache) {
        if (cached == locale)
            return collation;
    }
    auto collation = std::make_shared<const LikeCollation>(locale);
    cache.emplace_back(locale, collation);
    return collation;
}

LikeCollation::LikeCollation(const QLocale& locale)
    : m_locale(locale)
    , m_collator(locale)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::array<char32_t, 128> order {};
    std::iota(order.begin(), order.end(), char32_t { 0 });
    const auto before = [this](char32_t a, char32_t b) { return collatorCompare(a, b) < 0; };
    std::stable_sort(order.begin(), order.end(), before);
    // Characters the collator holds equal, such as "a" and "A", share a rank.
    std::uint8_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && before(order[i - 1], order[i]))
            ++rank;
        m_asciiRank[order[i]] = rank;
    }
}

int LikeCollation::compare(char32_t a, char32_t b) const
{
    if (a < 128 && b < 128)
        return int { m_asciiRank[a] } - int { m_asciiRank[b] };
    return collatorCompare(a, b);
}

int LikeCollation::collatorCompare(char32_t a, char32_t b) const
{
    Q_ASSERT_X(std::this_thread::get_id() == m_owner, "LikeCollation::collatorCompare",
        "a collation is used on the thread that made it");
    char16_t left[2];
    char16_t right[2];
    return m_collator.compare(codePointView(a, left), codePointView(b, right));
}

} // namespace forms
