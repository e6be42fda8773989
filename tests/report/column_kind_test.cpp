// What a column is read as, and the order that gives: each form with values
// that a reading as plain text, or in the wrong form, would put elsewhere.

#include "report/column_kind.h"
#include "report/row_order.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace report {
namespace {

using Records = QList<std::int32_t>;

struct FormCase {
    const char* name;
    std::vector<const char16_t*> values;
    const char* described;
    Records ascending; // records in the order of a sort upwards
    qsizetype missing; // how many of `ascending`'s last records are missing values
};

const FormCase kForms[] = {
    { "MissingValuesLeaveNumbers", { u"6.1", u"NA", u"6.200001", u"6", u"", u"6.5", u"N/A", u"null" },
        "numbers", { 3, 0, 2, 5, 1, 4, 6, 7 }, 4 },
    { "EveryMissingSpelling", { u"3", u"NaN", u"n/a", u"NULL", u"None", u"-", u"?", u".", u" NA ", u"-1" },
        "numbers", { 9, 0, 1, 2, 3, 4, 5, 6, 7, 8 }, 8 },
    { "ThousandsWithAPoint", { u"-784.20", u"-19,836.26", u"1,303.70", u"653.38", u"19,762.90" }, "numbers",
        { 1, 0, 3, 2, 4 }, 0 },
    { "DecimalComma", { u"1234,50", u"-2,5", u"10,25", u"999" }, "numbers, decimal comma", { 1, 2, 3, 0 },
        0 },
    { "ThousandsWithAComma", { u"1.234.567,8", u"12,5", u"1.000", u"-3.000,25" }, "numbers, decimal comma",
        { 3, 1, 2, 0 }, 0 },
    { "CurrencyBefore", { u"$1,234", u"$99.50", u"-$5", u"$(20.00)", u"$0.75" }, "numbers", { 3, 2, 4, 1, 0 },
        0 },
    { "CurrencyAfter", { u"1.234,50 €", u"99,00 €", u"-5,10 €", u"NA" }, "numbers, decimal comma",
        { 2, 1, 0, 3 }, 1 },
    { "CurrencyCode", { u"EUR 12.00", u"EUR 3.50", u"EUR 100.00", u"EUR -0.25" }, "numbers", { 3, 1, 0, 2 },
        0 },
    { "Percentages", { u"12%", u"-3.5%", u"100 %", u"9%" }, "numbers", { 1, 3, 0, 2 }, 0 },
    { "AccountingNegatives", { u"(1,234.00)", u"500.00", u"(2.50)", u"1,000.00" }, "numbers", { 0, 2, 1, 3 },
        0 },
    { "Scientific", { u"1e-5", u"2.5E+3", u"3", u"1.5e2", u"-4E-1" }, "numbers", { 4, 0, 2, 3, 1 }, 0 },
    { "DisagreeingMarksMakeText", { u"1,5", u"2.5", u"10" }, "text", { 0, 1, 2 }, 0 },
    { "DifferentCurrenciesMakeText", { u"$5", u"€6", u"$10" }, "text", { 0, 2, 1 }, 0 },
    { "DottedDates", { u"18.10.1990", u"02.01.2001", u"31.12.1989", u"1.11.1990" }, "dates", { 2, 0, 3, 1 },
        0 },
    { "MonthFirstProvenByAValue", { u"12/11/2023", u"11/12/2023", u"12/25/2023" }, "dates, month first",
        { 1, 0, 2 }, 0 },
    { "DayFirstProvenByAValue", { u"11/12/2023", u"12/11/2023", u"25/12/2023", u"NA" }, "dates, day first",
        { 1, 0, 2, 3 }, 1 },
    { "DashesPutTheDayFirst", { u"10-11-2023", u"12-25-2023", u"01-12-2023" }, "text", { 2, 0, 1 }, 0 },
    { "YearFirstSlashes", { u"2023/11/05", u"2022/12/31", u"2023/1/15" }, "dates", { 1, 2, 0 }, 0 },
    { "IsoDateTimes",
        { u"2023-05-01T12:30:00Z", u"2023-05-01 10:00", u"2023-05-01T12:00:00+01:00",
            u"2023-05-01T09:59:59.750", u"2023-04-30" },
        "dates", { 4, 3, 1, 2, 0 }, 0 },
    { "TimesOfDay", { u"9:05", u"10:00:30", u"23:59", u"0:00", u"09:30" }, "times", { 3, 0, 4, 1, 2 }, 0 },
    { "NoFebruary29thMakesText", { u"29.02.2023", u"01.03.2023", u"28.02.2023" }, "text", { 1, 2, 0 }, 0 },
    { "NoMonth13MakesText", { u"13/13/2023", u"01/02/2023" }, "text", { 1, 0 }, 0 },
    { "OnlyMissingIsText", { u"NA", u"-", u"" }, "text", { 1, 0, 2 }, 1 },
};

Records descendingOf(const FormCase& c)
{
    Records result(c.ascending.begin(), c.ascending.end() - c.missing);
    std::reverse(result.begin(), result.end());
    result.append(c.ascending.sliced(c.ascending.size() - c.missing));
    return result;
}

class ColumnForms : public testing::TestWithParam<FormCase> { };

TEST_P(ColumnForms, ReadInTheirFormAndSortWithMissingValuesLast)
{
    // The C locale reads dates with slashes day first and numbers with a point,
    // where no value decides.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    const FormCase& c = GetParam();
    ColumnClassifier classifier;
    std::vector<QStringView> texts;
    for (const char16_t* value : c.values) {
        classifier.take(value);
        texts.emplace_back(value);
    }
    EXPECT_EQ(describe(classifier.type()).toStdString(), c.described);
    EXPECT_EQ(classifier.kind(), classifier.type().kind);
    // The rows come in reverse of record order, as after a sort downwards,
    // so that an order taken from the rows rather than the records shows.
    std::reverse(texts.begin(), texts.end());
    for (const Qt::SortOrder order : { Qt::AscendingOrder, Qt::DescendingOrder }) {
        Records rows(qsizetype(texts.size()));
        std::iota(rows.rbegin(), rows.rend(), 0);
        sortRows(rows, texts, classifier.type(), order);
        EXPECT_EQ(rows, order == Qt::AscendingOrder ? c.ascending : descendingOf(c)) << order;
    }
    QLocale::setDefault(saved);
}

TEST_P(ColumnForms, SlicesJoinedInOrderReadAsTheWholeColumn)
{
    // Threads look at a column's values in slices and join the verdicts; at
    // every cut into two and three slices that must read as the whole does.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    const std::vector<const char16_t*>& values = GetParam().values;
    const auto classified = [&](std::size_t first, std::size_t end) {
        ColumnClassifier kind;
        for (std::size_t i = first; i < end; ++i)
            kind.take(values[i]);
        return kind;
    };
    const ColumnClassifier whole = classified(0, values.size());
    for (std::size_t cut = 0; cut <= values.size(); ++cut) {
        for (std::size_t second = cut; second <= values.size(); ++second) {
            ColumnClassifier joined = classified(0, cut);
            joined.join(classified(cut, second));
            joined.join(classified(second, values.size()));
            EXPECT_EQ(joined.type(), whole.type()) << "cut at " << cut << " and " << second;
            EXPECT_EQ(joined.taken(), whole.taken());
        }
    }
    QLocale::setDefault(saved);
}

INSTANTIATE_TEST_SUITE_P(Forms, ColumnForms, testing::ValuesIn(kForms),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST(ColumnKind, SlashesThatReadEitherWayFollowTheLocale)
{
    const QLocale saved;
    const std::vector<QStringView> texts = { u"12/11/2023", u"11/12/2023" };
    const struct {
        QLocale locale;
        const char* described;
        Records ascending;
    } cases[] = {
        { QLocale(QLocale::English, QLocale::UnitedStates), "dates, month first", { 1, 0 } },
        { QLocale(QLocale::English, QLocale::UnitedKingdom), "dates, day first", { 0, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        ColumnClassifier classifier;
        for (const QStringView text : texts)
            classifier.take(text);
        EXPECT_EQ(describe(classifier.type()).toStdString(), c.described);
        Records rows = { 0, 1 };
        sortRows(rows, texts, classifier.type(), Qt::AscendingOrder);
        EXPECT_EQ(rows, c.ascending);
    }
    QLocale::setDefault(saved);
}

TEST(ColumnKind, NumbersThatReadEitherWayFollowTheLocale)
{
    // 1,234 is a thousand and more with a decimal point, a little over one with a comma.
    const QLocale saved;
    for (const auto& [locale, expected] : { std::pair { QLocale::c(), 1234.0 },
             std::pair { QLocale(QLocale::German, QLocale::Germany), 1.234 } }) {
        QLocale::setDefault(locale);
        ColumnClassifier classifier;
        classifier.take(u"1,234");
        classifier.take(u"5");
        EXPECT_EQ(numberKey(u"1,234", classifier.type().decimalMark), expected)
            << locale.name().toStdString();
    }
    QLocale::setDefault(saved);
}

TEST(DateKey, IsoDateTimesNameTheInstantQtReads)
{
    const QStringView cases[] = { u"2023-05-01T12:30:00Z", u"2023-05-01T12:30", u"2023-05-01 12:30:15",
        u"2023-05-01T12:30:15.5", u"2023-05-01T12:30:15.123+02:00", u"2023-05-01T00:30:00-0530",
        u"2024-02-29T23:59:59.999Z", u"1969-12-31T23:00:00+01:00", u"2023-05-01" };
    for (const QStringView text : cases) {
        SCOPED_TRACE(text.toString().toStdString());
        QDateTime expected = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
        ASSERT_TRUE(expected.isValid());
        if (!text.contains(u'Z') && !text.contains(u'+') && text.count(u'-') == 2)
            expected.setTimeZone(QTimeZone::utc());
        EXPECT_EQ(dateKey(text), expected.toMSecsSinceEpoch());
    }
}

TEST(DateKey, RefusesWhatNoCalendarOrClockHas)
{
    for (const QStringView text : { u"2023-02-29", u"31.04.2023", u"2023-05-01T24:00", u"2023-05-01T12:60",
             u"2023-05-01T12:30:00+25:00", u"2023/05/01T12:30", u"1990-10-18x", u"18-10-90" }) {
        EXPECT_FALSE(dateKey(text, DateOrder::DayFirst)) << text.toString().toStdString();
        EXPECT_FALSE(dateKey(text, DateOrder::MonthFirst)) << text.toString().toStdString();
    }
    EXPECT_FALSE(timeKey(u"7:5"));
    EXPECT_FALSE(timeKey(u"25:00"));
}

TEST(NumberKey, ReadsEachFormAndRefusesMisplacedGroups)
{
    const struct {
        const char16_t* text;
        DecimalMark mark;
        std::optional<double> value;
    } cases[] = {
        { u"1,234,567.5", DecimalMark::Point, 1234567.5 },
        { u"1.234.567,5", DecimalMark::Comma, 1234567.5 },
        { u"- 12", DecimalMark::Point, -12 },
        { u"$ -12", DecimalMark::Point, -12 },
        { u"+7", DecimalMark::Point, 7 },
        { u"12,34,567", DecimalMark::Point, std::nullopt },
        { u"1234,567", DecimalMark::Point, std::nullopt },
        { u"1,23", DecimalMark::Point, std::nullopt },
        { u"1.5.", DecimalMark::Point, std::nullopt },
        { u"-(5)", DecimalMark::Point, std::nullopt },
        { u"$5 €", DecimalMark::Point, std::nullopt },
        { u"1e", DecimalMark::Point, std::nullopt },
        { u"ABCD 5", DecimalMark::Point, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberKey(c.text, c.mark), c.value) << QString::fromUtf16(c.text).toStdString();
}

} // namespace
} // namespace report
