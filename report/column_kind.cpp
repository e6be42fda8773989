#include "report/column_kind.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace report {
namespace {

// Where every value reads under both choices, the user's locale decides.
DecimalMark localeDecimalMark()
{
    return QLocale().decimalPoint() == u"," ? DecimalMark::Comma : DecimalMark::Point;
}

DateOrder localeDateOrder()
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(u'd');
    const qsizetype month = format.indexOf(u'M');
    return month >= 0 && (day < 0 || month < day) ? DateOrder::MonthFirst : DateOrder::DayFirst;
}

template <typename Enum> Enum onlyOr(unsigned bits, Enum fallback)
{
    for (const Enum e : { Enum(1), Enum(2) }) {
        if (bits == static_cast<unsigned>(e))
            return e;
    }
    return fallback;
}

} // namespace

QString kindName(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Number: return QStringLiteral("numbers");
    case ColumnKind::Date: return QStringLiteral("dates");
    case ColumnKind::Time: return QStringLiteral("times");
    case ColumnKind::Text: break;
    }
    return QStringLiteral("text");
}

QString describe(const ColumnType& type)
{
    QString text = kindName(type.kind);
    if (type.kind == ColumnKind::Number && type.decimalMark == DecimalMark::Comma)
        text += QStringLiteral(", decimal comma");
    if (type.kind == ColumnKind::Date && type.slashedDates)
        text += type.dateOrder == DateOrder::MonthFirst ? QStringLiteral(", month first")
                                                        : QStringLiteral(", day first");
    return text;
}

bool isMissingValue(QStringView text)
{
    static constexpr std::array<QStringView, 10> kMissing
        = { u"NA", u"N/A", u"n/a", u"NaN", u"null", u"NULL", u"None", u"-", u"?", u"." };
    text = text.trimmed();
    return text.isEmpty()
        || (text.size() <= 4 && std::find(kMissing.begin(), kMissing.end(), text) != kMissing.end());
}

void ColumnClassifier::take(QStringView text)
{
    ++m_taken;
    if ((m_marks == 0 && m_orders == 0 && !m_times) || isMissingValue(text))
        return;
    m_anyValue = true;
    if (m_marks != 0)
        takeNumber(text);
    if (m_orders != 0)
        takeDate(text);
    if (m_times && !timeKey(text))
        m_times = false;
}

void ColumnClassifier::takeText()
{
    ++m_taken;
    m_anyValue = true;
    m_marks = 0;
    m_orders = 0;
    m_times = false;
}

void ColumnClassifier::takeNumber(QStringView text)
{
    const NumberShape shape = numberShape(text);
    m_marks &= shape.marks;
    if (m_marks == 0)
        return;
    // A currency or '%' is the column's: every number has the same one, or none.
    if (!m_affixSeen) {
        m_affixSeen = true;
        m_prefix = shape.prefix.toString();
        m_suffix = shape.suffix.toString();
    } else if (shape.prefix != m_prefix || shape.suffix != m_suffix) {
        m_marks = 0;
    }
}

void ColumnClassifier::takeDate(QStringView text)
{
    const DateShape shape = dateShape(text);
    m_orders &= shape.orders;
    m_slashed = m_slashed || shape.slashed;
}

void ColumnClassifier::join(const ColumnClassifier& later)
{
    m_taken += later.m_taken;
    m_anyValue = m_anyValue || later.m_anyValue;
    m_marks &= later.m_marks;
    // Within each part every number had its part's first currency or '%';
    // the parts agree only if those agree.
    if (m_marks != 0 && m_affixSeen && later.m_affixSeen
        && (m_prefix != later.m_prefix || m_suffix != later.m_suffix))
        m_marks = 0;
    if (!m_affixSeen && later.m_affixSeen) {
        m_affixSeen = true;
        m_prefix = later.m_prefix;
        m_suffix = later.m_suffix;
    }
    m_orders &= later.m_orders;
    m_slashed = m_slashed || later.m_slashed;
    m_times = m_times && later.m_times;
}

ColumnKind ColumnClassifier::kind() const
{
    if (!m_anyValue)
        return ColumnKind::Text;
    if (m_marks != 0)
        return ColumnKind::Number;
    if (m_orders != 0)
        return ColumnKind::Date;
    return m_times ? ColumnKind::Time : ColumnKind::Text;
}

ColumnType ColumnClassifier::type() const
{
    ColumnType type;
    if (!m_anyValue)
        return type;
    if (m_marks != 0) {
        type.kind = ColumnKind::Number;
        type.decimalMark = onlyOr(m_marks, localeDecimalMark());
    } else if (m_orders != 0) {
        type.kind = ColumnKind::Date;
        type.dateOrder = onlyOr(m_orders, localeDateOrder());
        type.slashedDates = m_slashed;
    } else if (m_times) {
        type.kind = ColumnKind::Time;
    }
    return type;
}

} // namespace report
