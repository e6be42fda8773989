// Sorting columns whose rows share few values, each value keyed once and
// the rows put in order by its rank, against a stable sort on the values'
// true keys: the collator's for text, the numbers, days and seconds the
// texts stand for. Ties keep record order in both directions, missing
// values go last, and rows not in record order (hidden records, an earlier
// sort) come out as from record order. Columns of mostly distinct values,
// which the sort orders by comparisons instead, must agree with the same
// reference.

#include "report/column_kind.h"
#include "report/row_order.h"

#include <QCollator>
#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace report {
namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// A value's text and its true key; text keys come from the collator instead.
struct Value {
    QString text;
    double key = 0;
};

double day(int year, int month, int dayOfMonth)
{
    return double(QDate(year, month, dayOfMonth).toJulianDay());
}

std::vector<Value> numbered(int count, int step)
{
    std::vector<Value> values;
    for (int i = 0; i < count; ++i)
        values.push_back({ QString::number(i * step - 9000), double(i * step - 9000) });
    return values;
}

std::vector<Value> names(int count)
{
    std::vector<Value> values;
    for (int i = 0; i < count; ++i)
        values.push_back({ QStringLiteral("name %1").arg(i), 0 });
    return values;
}

struct Case {
    const char* name;
    ColumnKind kind;
    std::vector<Value> values; // each record takes one at random
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        { "ascii_names_with_ties_of_case_and_beyond_the_prefix", ColumnKind::Text,
            { { u"Pendry"_qs }, { u"pendry"_qs }, { u"Hollick"_qs }, { u"file10"_qs }, { u"file9"_qs },
                { u""_qs }, { u"Marwick, Aldous Fitzgerald Montgomery-Smythe Jr"_qs },
                { u"marwick, aldous fitzgerald montgomery-smythe jr"_qs },
                { u"Marwick, Aldous Fitzgerald Montgomery-Smythe 10"_qs } } },
        { "names_beyond_ascii", ColumnKind::Text,
            { { u"Ærø"_qs }, { u"Müller"_qs }, { u"MÜLLER"_qs }, { u"muller"_qs }, { u"Łódź"_qs },
                { u"Zoë"_qs }, { u"zoe"_qs }, { u""_qs }, { u"Çelik"_qs }, { u"Celik"_qs } } },
        { "numbers_spelt_two_ways_and_missing", ColumnKind::Number,
            { { u"1.5"_qs, 1.5 }, { u"1.50"_qs, 1.5 }, { u"-0"_qs, 0 }, { u"0"_qs, 0 },
                { u"NA"_qs, kMissing }, { u""_qs, kMissing }, { u"12"_qs, 12 }, { u"-3.25"_qs, -3.25 },
                { u"2.5E+3"_qs, 2500 } } },
        { "day_first_dates", ColumnKind::Date,
            { { u"18-10-1990"_qs, day(1990, 10, 18) }, { u"03-04-2001"_qs, day(2001, 4, 3) },
                { u"04-03-2001"_qs, day(2001, 3, 4) }, { u"31-12-1899"_qs, day(1899, 12, 31) },
                { u"NA"_qs, kMissing } } },
        { "times_spelt_two_ways", ColumnKind::Time,
            { { u"7:05"_qs, 7 * 3600 + 300 }, { u"07:05:00"_qs, 7 * 3600 + 300 }, { u"23:59"_qs, 86340 },
                { u"00:00"_qs, 0 }, { u""_qs, kMissing } } },
        { "thousands_of_numbers_each_in_several_rows", ColumnKind::Number, numbered(4500, 3) },
        { "mostly_distinct_numbers", ColumnKind::Number, numbered(60000, 1) },
        { "mostly_distinct_names", ColumnKind::Text, names(60000) },
    };
    return all;
}

constexpr int kRecords = 20000;

class DistinctSort : public testing::TestWithParam<Case> {
protected:
    DistinctSort()
    {
        std::mt19937 random(11);
        for (int r = 0; r < kRecords; ++r)
            m_records.push_back(&GetParam().values[random() % GetParam().values.size()]);
        for (const Value* value : m_records)
            m_keys.push_back(textCollator().sortKey(value->text));
    }

    [[nodiscard]] bool isMissing(std::int32_t record) const
    {
        const Value& value = *m_records[std::size_t(record)];
        return GetParam().kind == ColumnKind::Text ? value.text.isEmpty() : std::isnan(value.key);
    }
    [[nodiscard]] int compare(std::int32_t a, std::int32_t b) const
    {
        if (GetParam().kind == ColumnKind::Text)
            return m_keys[std::size_t(a)].compare(m_keys[std::size_t(b)]);
        const double x = m_records[std::size_t(a)]->key;
        const double y = m_records[std::size_t(b)]->key;
        return x < y ? -1 : y < x ? 1 : 0;
    }
    // `rows` by a stable sort, from record order, on the true keys.
    [[nodiscard]] QList<std::int32_t> expected(QList<std::int32_t> rows, Qt::SortOrder order) const
    {
        std::sort(rows.begin(), rows.end());
        std::stable_sort(rows.begin(), rows.end(), [&](std::int32_t a, std::int32_t b) {
            if (isMissing(a) || isMissing(b))
                return !isMissing(a);
            const int byKey = compare(a, b);
            return order == Qt::AscendingOrder ? byKey < 0 : byKey > 0;
        });
        return rows;
    }
    [[nodiscard]] ColumnType typeOfColumn() const
    {
        ColumnClassifier classifier;
        for (const Value* value : m_records)
            classifier.take(value->text);
        return classifier.type();
    }
    [[nodiscard]] std::vector<QStringView> textsOf(const QList<std::int32_t>& rows) const
    {
        std::vector<QStringView> texts;
        for (const std::int32_t record : rows)
            texts.emplace_back(m_records[std::size_t(record)]->text);
        return texts;
    }

    std::vector<const Value*> m_records;
    std::vector<QCollatorSortKey> m_keys; // by record
};

// All records in record order, or a shuffled two thirds of them, as when
// some are hidden and an earlier sort has moved the rest.
QList<std::int32_t> rowsOf(bool shuffledAndHidden)
{
    QList<std::int32_t> rows(kRecords);
    std::iota(rows.begin(), rows.end(), 0);
    if (!shuffledAndHidden)
        return rows;
    std::shuffle(rows.begin(), rows.end(), std::mt19937(5));
    rows.resize(kRecords * 2 / 3);
    return rows;
}

TEST_P(DistinctSort, OrdersAsAStableSortOnTheTrueKeys)
{
    const ColumnType type = typeOfColumn();
    ASSERT_EQ(type.kind, GetParam().kind) << "the case's values do not make the column it means";
    for (const bool shuffled : { false, true }) {
        for (const Qt::SortOrder order : { Qt::AscendingOrder, Qt::DescendingOrder }) {
            SCOPED_TRACE(
                testing::Message() << (shuffled ? "shuffled, some hidden, " : "record order, ") << order);
            QList<std::int32_t> rows = rowsOf(shuffled);
            const std::vector<QStringView> texts = textsOf(rows);
            SortStop stop = false;
            ASSERT_TRUE(sortRows(rows, texts, type, order, &stop));
            EXPECT_EQ(rows, expected(rowsOf(shuffled), order));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, DistinctSort, testing::ValuesIn(cases()),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace report
