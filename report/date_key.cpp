#include "report/date_key.h"

#include <QDate>

namespace report {
namespace {

constexpr std::int64_t kMsPerMinute = 60 * 1000;
constexpr std::int64_t kMsPerDay = 24 * 60 * kMsPerMinute;
constexpr qint64 kJulianDayOf1970 = 2440588;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QStringView trimmed(QStringView text)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

class Cursor {
public:
    explicit Cursor(QStringView text)
        : m_text(text)
    {
    }
    [[nodiscard]] bool atEnd() const { return m_at == m_text.size(); }
    [[nodiscard]] QChar peek() const { return atEnd() ? QChar() : m_text[m_at]; }
    bool take(QChar c)
    {
        if (peek() != c || atEnd())
            return false;
        ++m_at;
        return true;
    }
    /// Reads `least` to `most` digits as a number.
    std::optional<int> digits(int least, int most)
    {
        int value = 0;
        int read = 0;
        while (read < most && !atEnd() && isDigit(m_text[m_at])) {
            value = value * 10 + (m_text[m_at++].unicode() - u'0');
            ++read;
        }
        return read >= least ? std::optional(value) : std::nullopt;
    }
    /// A fraction of a second after its mark, in milliseconds.
    std::optional<int> milliseconds()
    {
        int value = 0;
        int read = 0;
        for (; !atEnd() && isDigit(m_text[m_at]); ++m_at, ++read) {
            if (read < 3)
                value = value * 10 + (m_text[m_at].unicode() - u'0');
        }
        for (int k = read; k < 3; ++k)
            value *= 10;
        return read > 0 ? std::optional(value) : std::nullopt;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

std::optional<std::int64_t> readTime(Cursor& at)
{
    const auto hours = at.digits(1, 2);
    if (!hours || *hours > 23 || !at.take(u':'))
        return std::nullopt;
    const auto minutes = at.digits(2, 2);
    if (!minutes || *minutes > 59)
        return std::nullopt;
    std::int64_t ms = (*hours * 60 + *minutes) * kMsPerMinute;
    if (!at.take(u':'))
        return ms;
    const auto seconds = at.digits(2, 2);
    if (!seconds || *seconds > 59)
        return std::nullopt;
    ms += *seconds * 1000;
    if (!at.take(u'.') && !at.take(u','))
        return ms;
    const auto fraction = at.milliseconds();
    return fraction ? std::optional(ms + *fraction) : std::nullopt;
}

// The zone's offset from UTC; none counts as UTC.
std::optional<std::int64_t> readZone(Cursor& at)
{
    at.take(u' ');
    if (at.atEnd() || at.take(u'Z'))
        return 0;
    const int sign = at.take(u'+') ? 1 : at.take(u'-') ? -1 : 0;
    const auto hours = sign != 0 ? at.digits(2, 2) : std::nullopt;
    if (!hours || *hours > 18)
        return std::nullopt;
    std::optional<int> minutes = 0;
    if (at.take(u':') || !at.atEnd())
        minutes = at.digits(2, 2);
    if (!minutes || *minutes > 59)
        return std::nullopt;
    return sign * (*hours * 60 + *minutes) * kMsPerMinute;
}

// A date as written: its parts in their order, and the time after it.
struct WrittenDate {
    int first = 0;
    int second = 0;
    int year = 0;
    QChar separator;
    bool yearFirst = false;
    std::int64_t msAfterMidnightUtc = 0;
};

std::optional<WrittenDate> readYearFirst(Cursor& at)
{
    WrittenDate date;
    date.yearFirst = true;
    date.year = *at.digits(4, 4);
    date.separator = at.peek();
    at.take(date.separator);
    const auto month = at.digits(1, 2);
    const auto day = at.take(date.separator) && month ? at.digits(1, 2) : std::nullopt;
    if (!day)
        return std::nullopt;
    date.first = *month;
    date.second = *day;
    if (at.atEnd())
        return date;
    // Only the ISO form, with dashes, carries a time.
    if (date.separator != u'-' || !(at.take(u'T') || at.take(u' ')))
        return std::nullopt;
    const auto time = readTime(at);
    const auto zone = time ? readZone(at) : std::nullopt;
    if (!zone || !at.atEnd())
        return std::nullopt;
    date.msAfterMidnightUtc = *time - *zone;
    return date;
}

std::optional<WrittenDate> readWritten(QStringView text)
{
    text = trimmed(text);
    Cursor at(text);
    const bool yearFirst = text.size() >= 8 && isDigit(text[0]) && isDigit(text[1]) && isDigit(text[2])
        && isDigit(text[3]) && (text[4] == u'-' || text[4] == u'/');
    if (yearFirst)
        return readYearFirst(at);
    WrittenDate date;
    const auto first = at.digits(1, 2);
    date.separator = at.peek();
    if (!first || (date.separator != u'-' && date.separator != u'.' && date.separator != u'/'))
        return std::nullopt;
    at.take(date.separator);
    const auto second = at.digits(1, 2);
    const auto year = second && at.take(date.separator) ? at.digits(4, 4) : std::nullopt;
    if (!year || !at.atEnd())
        return std::nullopt;
    date.first = *first;
    date.second = *second;
    date.year = *year;
    return date;
}

bool exists(const WrittenDate& date, DateOrder order)
{
    if (date.yearFirst)
        return QDate::isValid(date.year, date.first, date.second);
    if (order == DateOrder::DayFirst)
        return QDate::isValid(date.year, date.second, date.first);
    return date.separator == u'/' && QDate::isValid(date.year, date.first, date.second);
}

} // namespace

DateShape dateShape(QStringView text)
{
    const std::optional<WrittenDate> date = readWritten(text);
    if (!date)
        return {};
    DateShape shape;
    shape.slashed = !date->yearFirst && date->separator == u'/';
    for (const DateOrder order : { DateOrder::DayFirst, DateOrder::MonthFirst }) {
        if (exists(*date, order))
            shape.orders |= static_cast<unsigned>(order);
    }
    return shape;
}

std::optional<std::int64_t> dateKey(QStringView text, DateOrder order)
{
    const std::optional<WrittenDate> date = readWritten(text);
    if (!date || !exists(*date, order))
        return std::nullopt;
    const bool monthFirst = date->yearFirst || order == DateOrder::MonthFirst;
    const QDate day(
        date->year, monthFirst ? date->first : date->second, monthFirst ? date->second : date->first);
    return (day.toJulianDay() - kJulianDayOf1970) * kMsPerDay + date->msAfterMidnightUtc;
}

std::optional<std::int64_t> timeKey(QStringView text)
{
    Cursor at(trimmed(text));
    const auto time = readTime(at);
    return time && at.atEnd() ? time : std::nullopt;
}

} // namespace report
