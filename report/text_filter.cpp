#include "report/text_filter.h"

#include "automation/folded_scan.h"

#include <algorithm>
#include <type_traits>

namespace report {
namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

struct NoCount {
    void add(qsizetype) { }
};

struct Count {
    std::size_t& total;
    void add(qsizetype n) { total += std::size_t(n); }
};

char16_t foldUnit(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c | 0x20) : c;
    return QChar::toCaseFolded(c);
}

// The unit at `i` of `text` folded as Qt folds it: a surrogate pair as the
// code point it makes, anything else unit by unit. Folding keeps a code
// point in its plane, so a pair folds into a pair.
char16_t foldedUnitAt(QStringView text, qsizetype i)
{
    const char16_t* units = text.utf16();
    const char16_t unit = units[i];
    if (!QChar::isSurrogate(unit))
        return foldUnit(unit);
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(units[i + 1]))
        return QChar::highSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(unit, units[i + 1])));
    if (QChar::isLowSurrogate(unit) && i > 0 && QChar::isHighSurrogate(units[i - 1]))
        return QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(units[i - 1], unit)));
    return unit;
}

// As foldedUnitAt, with the low half of a pair marked apart from a lone low
// half. Inside a filter text, a lone low half follows no high one, so it can
// meet no pair's low half of a text; but one that begins the filter text
// could, and Qt matches it with lone low halves alone.
char32_t foldedKeyAt(QStringView text, qsizetype i)
{
    constexpr char32_t kPairedLow = 0x10000;
    const char16_t* units = text.utf16();
    const bool pairedLow = QChar::isLowSurrogate(units[i]) && i > 0 && QChar::isHighSurrogate(units[i - 1]);
    return foldedUnitAt(text, i) | (pairedLow ? kPairedLow : 0);
}

char32_t foldedKeyAt(QLatin1StringView text, qsizetype i)
{
    return foldUnit(char16_t(uchar(text.data()[i])));
}

std::u32string foldedByCodePoint(QStringView text)
{
    std::u32string folded(std::size_t(text.size()), 0);
    for (qsizetype i = 0; i < text.size(); ++i)
        folded[std::size_t(i)] = foldedKeyAt(text, i);
    return folded;
}

} // namespace

TextFilter::TextFilter(QStringView text)
    : m_text(text.toString())
    , m_foldedAll(foldedByCodePoint(text))
{
    if (isAscii(text)) {
        m_folded = m_text.toLower();
        m_foldsFromBeyondAscii = m_folded.contains(u'k') || m_folded.contains(u's');
        m_foldedLatin1 = m_folded.toLatin1();
    }
    if (!text.isEmpty()) {
        m_factor = automation::twoWayFactor(m_foldedAll.data(), qsizetype(m_foldedAll.size()));
        m_qtDecides = text.size() == 1 && text.front().isSurrogate();
    }
}

bool TextFilter::matches(QLatin1StringView text) const
{
    if (m_text.isEmpty())
        return true;
    if (!m_folded.isEmpty())
        return automation::containsFoldedAscii(text, QLatin1StringView(m_foldedLatin1));
    return matchesFolding(text, NoCount {});
}

bool TextFilter::matches(QStringView text) const
{
    return matchesCounting(text, NoCount {});
}

bool TextFilter::matches(QStringView text, std::size_t& steps) const
{
    return matchesCounting(text, Count { steps });
}

template <typename Counting> bool TextFilter::containsFoldedAscii(QStringView text, Counting count) const
{
    if constexpr (std::is_same_v<Counting, NoCount>) {
        return automation::containsFoldedAscii(text, m_folded);
    } else {
        std::size_t steps = 0;
        const bool found = automation::containsFoldedAscii(text, m_folded, steps);
        count.add(qsizetype(steps));
        return found;
    }
}

template <typename Counting> bool TextFilter::matchesCounting(QStringView text, Counting count) const
{
    if (m_text.isEmpty())
        return true;
    if (m_folded.isEmpty())
        return matchesFolding(text, count);
    if (containsFoldedAscii(text, count))
        return true;
    // Only a text holding a Kelvin sign or a long s can match beyond what the
    // ASCII scan sees, and only when the filter text has a k or an s.
    if (!m_foldsFromBeyondAscii || (!text.contains(QChar(0x212A)) && !text.contains(QChar(0x017F))))
        return false;
    return matchesFolding(text, count);
}

template <typename Text, typename Counting> bool TextFilter::matchesFolding(Text text, Counting count) const
{
    if (m_qtDecides)
        return text.contains(m_text, Qt::CaseInsensitive);
    const qsizetype found = automation::twoWayFind(
        m_foldedAll.data(), qsizetype(m_foldedAll.size()), m_factor, text.size(), [&](qsizetype i) {
            count.add(1);
            return foldedKeyAt(text, i);
        });
    return found >= 0;
}

} // namespace report
