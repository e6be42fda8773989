// Sorting by what a column holds, through the view's header as a user
// sorts: numbers, dates and text with digit runs, in both directions and back
// to the file's order, with empty values last, under the C locale as well as
// an English one.

#include "automation/late_bound.h"
#include "report/contract.h"
#include "tests/report/view_fixture.h"
#include "tests/support/printers.h"

#include <QHeaderView>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace report {
namespace {

using namespace automation;
using Records = std::vector<std::int32_t>;

// Eight records; `ascending` lists them in the order a first click shows.
// No two values of a column are equal, so descending is the reverse of the
// values that are not empty, followed by the empty ones in record order.
struct KindCase {
    const char* name;
    std::vector<const char16_t*> values;
    Records ascending;
    std::size_t empties;
};

const KindCase kCases[] = {
    { "SignedIntegers", { u"10", u"-2", u"+3", u"0", u"", u"100", u"-15", u"7" }, { 6, 1, 3, 2, 7, 0, 5, 4 },
        1 },
    { "Decimals", { u"10.2", u"9.75", u"-0.5", u"", u"2", u"1.05", u".5", u"3." }, { 2, 6, 5, 4, 7, 1, 0, 3 },
        1 },
    { "DatesAcrossYears",
        { u"18-10-1990", u"02-01-2001", u"31-12-1989", u"01-01-1990", u"", u"18-11-1990", u"05-06-2020",
            u"29-02-2000" },
        { 2, 3, 0, 5, 7, 1, 6, 4 }, 1 },
    { "IsoAndSlashDates",
        { u"2001-05-03", u"03/04/2001", u"1999-12-31", u"", u"01/01/2000", u"2001-04-02", u"",
            u"15/08/1995" },
        { 7, 2, 4, 5, 1, 0, 3, 6 }, 2 },
    { "TextWithNumbers", { u"10", u"9", u"abc", u"file10", u"file2", u"", u"2", u"Zulu" },
        { 6, 1, 0, 2, 4, 3, 7, 5 }, 1 },
    { "MixedCase", { u"alpha", u"Zulu", u"Bravo", u"charlie", u"", u"Delta", u"echo", u"ALPHA2" },
        { 0, 7, 2, 3, 5, 6, 1, 4 }, 1 },
    { "NoSuchDateMakesText", { u"31-02-1990", u"01-03-1990", u"15-01-1990", u"", u"", u"", u"", u"" },
        { 1, 2, 0, 3, 4, 5, 6, 7 }, 5 },
};

Records descendingOf(const KindCase& c)
{
    Records result(c.ascending.begin(), c.ascending.end() - std::ptrdiff_t(c.empties));
    std::reverse(result.begin(), result.end());
    result.insert(result.end(), c.ascending.end() - std::ptrdiff_t(c.empties), c.ascending.end());
    return result;
}

class SortKindsTest : public test::ViewFixture {
protected:
    void load()
    {
        const RefPtr<Dispatch> records = getObject(grid(), contract::grid::kRecords, contract::kIidRecords);
        for (std::int32_t column = 0; column < std::int32_t(std::size(kCases)); ++column) {
            call(*columns(), contract::columns::kAdd,
                { column, QString::fromLatin1(kCases[column].name), std::int32_t { 250 }, Boolean::True });
        }
        for (std::size_t r = 0; r < 8; ++r) {
            const Variant record = call(*records, contract::records::kAdd);
            for (const KindCase& c : kCases)
                callByName(record, contract::record::kAddItem, { QString::fromUtf16(c.values[r]) });
        }
        call(grid(), contract::grid::kLoaded);
        call(grid(), contract::grid::kRebuildRows);
    }
    void clickHeader(int column) const
    {
        QHeaderView& header = *view().horizontalHeader();
        view().scrollTo(tableModel().index(0, column));
        const QPoint centre(
            header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, centre);
    }
    Records shown() const
    {
        Records records;
        for (int row = 0; row < tableModel().rowCount(); ++row)
            records.push_back(tableModel().recordAt(row));
        return records;
    }
};

TEST_F(SortKindsTest, ThreeClicksSortUpDownAndBackInEveryLocale)
{
    load();
    showView(900, 400);
    const QLocale saved;
    for (const QLocale& locale : { QLocale::c(), QLocale(QLocale::English, QLocale::UnitedKingdom) }) {
        QLocale::setDefault(locale);
        for (int column = 0; column < int(std::size(kCases)); ++column) {
            const KindCase& c = kCases[column];
            SCOPED_TRACE(testing::Message() << locale.name().toStdString() << " " << c.name);
            clickHeader(column);
            EXPECT_EQ(shown(), c.ascending);
            EXPECT_EQ(view().horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
            clickHeader(column);
            EXPECT_EQ(shown(), descendingOf(c));
            EXPECT_EQ(view().horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
            clickHeader(column);
            EXPECT_EQ(shown(), (Records { 0, 1, 2, 3, 4, 5, 6, 7 }));
            EXPECT_EQ(view().horizontalHeader()->sortIndicatorSection(), -1);
            EXPECT_EQ(m_grid->model()->sortColumn(), -1);
        }
    }
    QLocale::setDefault(saved);
}

TEST_F(SortKindsTest, TheHeaderTipNamesTheKindOnceASortHasReadIt)
{
    load();
    showView(900, 400);
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    const auto tip = [&](int column) {
        return tableModel().headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString().toStdString();
    };
    EXPECT_EQ(tip(0), "");
    for (const auto& [column, expected] :
        { std::pair { 0, "SignedIntegers: numbers" }, std::pair { 2, "DatesAcrossYears: dates" },
            std::pair { 3, "IsoAndSlashDates: dates, day first" }, std::pair { 5, "MixedCase: text" } }) {
        clickHeader(column);
        EXPECT_EQ(tip(column), expected);
    }
    EXPECT_EQ(tip(1), "");
    // A record added since leaves the kind to be read again.
    const RefPtr<Dispatch> records = getObject(grid(), contract::grid::kRecords, contract::kIidRecords);
    call(*records, contract::records::kAdd);
    EXPECT_EQ(tip(0), "");
    QLocale::setDefault(saved);
}

// A column's kind covers every record, shown or not, and records added after
// a sort are looked at too.
TEST_F(SortKindsTest, OneValueOfAnotherKindMakesTheColumnText)
{
    load();
    put(grid(), contract::grid::kFilterText, u"-"_qs); // hides no number of column 0 that sorts
    call(grid(), contract::grid::kRebuildRows);
    const RefPtr<ReportModel> model = m_grid->model();
    EXPECT_EQ(model->kindOf(0), ColumnKind::Number);
    EXPECT_EQ(model->kindOf(2), ColumnKind::Date);
    EXPECT_EQ(model->kindOf(4), ColumnKind::Text);
    const RefPtr<Dispatch> records = getObject(grid(), contract::grid::kRecords, contract::kIidRecords);
    const Variant record = call(*records, contract::records::kAdd);
    callByName(record, contract::record::kAddItem, { u"many"_qs });
    EXPECT_EQ(model->kindOf(0), ColumnKind::Text);
}

} // namespace
} // namespace report
