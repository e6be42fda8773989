#include "report/column_kind.h"

#include <QDate>

#include <array>
#include <charconv>

namespace report {
namespace {

QStringView trimmedSpaces(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.sliced(first, last - first);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads `count` digits at `at` (1 or 2 where `flexible`), moving `at` past them.
std::optional<int> digitsAt(QStringView text, qsizetype& at, int count, bool flexible = false)
{
    int value = 0;
    int read = 0;
    while (read < count && at < text.size() && isDigit(text[at])) {
        value = value * 10 + (text[at].unicode() - u'0');
        ++at;
        ++read;
    }
    if (read == count || (flexible && read > 0))
        return value;
    return std::nullopt;
}

std::optional<std::int32_t> packedDate(int year, int month, int day)
{
    if (!QDate::isValid(year, month, day))
        return std::nullopt;
    return year * 10000 + month * 100 + day;
}

} // namespace

std::optional<double> numberKey(QStringView text)
{
    text = trimmedSpaces(text);
    // Longer numbers than this are identifiers, which the text order already
    // puts in numeric order by their digit runs.
    constexpr qsizetype kLongest = 40;
    if (text.isEmpty() || text.size() > kLongest)
        return std::nullopt;
    std::array<char, kLongest> ascii {};
    qsizetype at = 0;
    if (text[0] == u'+' || text[0] == u'-')
        ascii[static_cast<std::size_t>(at++)] = static_cast<char>(text[0].unicode());
    bool digits = false;
    bool point = false;
    for (qsizetype i = at; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c))
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return std::nullopt;
        ascii[static_cast<std::size_t>(i)] = static_cast<char>(c.unicode());
    }
    if (!digits)
        return std::nullopt;
    // from_chars takes no '+', and neither "5." nor ".5" trouble it.
    const char* begin = ascii.data() + (ascii[0] == '+' ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(begin, ascii.data() + text.size(), value);
    if (error != std::errc() || end != ascii.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> dateKey(QStringView text)
{
    text = trimmedSpaces(text);
    if (text.size() < 8 || text.size() > 10)
        return std::nullopt;
    qsizetype at = 0;
    if (isDigit(text[2]) && isDigit(text[3]) && text[4] == u'-') {
        const auto year = digitsAt(text, at, 4);
        const auto month = (++at, digitsAt(text, at, 2, true));
        if (!year || !month || at >= text.size() || text[at] != u'-')
            return std::nullopt;
        const auto day = (++at, digitsAt(text, at, 2, true));
        if (!day || at != text.size())
            return std::nullopt;
        return packedDate(*year, *month, *day);
    }
    const auto day = digitsAt(text, at, 2, true);
    if (!day || at >= text.size() || (text[at] != u'-' && text[at] != u'/'))
        return std::nullopt;
    const QChar separator = text[at++];
    const auto month = digitsAt(text, at, 2, true);
    if (!month || at >= text.size() || text[at] != separator)
        return std::nullopt;
    const auto year = (++at, digitsAt(text, at, 4));
    if (!year || at != text.size())
        return std::nullopt;
    return packedDate(*year, *month, *day);
}

void ColumnClassifier::take(QStringView text)
{
    ++m_taken;
    if (text.isEmpty() || (!m_numbers && !m_dates))
        return;
    m_anyValue = true;
    if (m_numbers && !numberKey(text))
        m_numbers = false;
    if (m_dates && !dateKey(text))
        m_dates = false;
}

ColumnKind ColumnClassifier::kind() const
{
    if (m_anyValue && m_numbers)
        return ColumnKind::Number;
    if (m_anyValue && m_dates)
        return ColumnKind::Date;
    return ColumnKind::Text;
}

} // namespace report
