// Which rows RebuildRows keeps for a filter text and the records' Visible flags.

#include "automation/late_bound.h"
#include "report/contract.h"
#include "report/report_grid.h"
#include "tests/report/sample_report.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <vector>

namespace report {
namespace {

using namespace automation;

struct FilterCase {
    const char* name;
    const char16_t* filterText;
    std::vector<int> hidden; // record numbers, from 1
    std::vector<int> expected; // record numbers of the rows, from 1
};

const FilterCase kCases[] = {
    { "EmptyTextSelectsEveryRecord", u"", {}, { 1, 2, 3, 4, 5, 6 } },
    { "LowerCaseTextMatchesCapitals", u"hol", {}, { 1 } },
    { "UpperCaseTextMatchesLowerCase", u"VAN H", {}, { 5 } },
    { "AnyItemMayMatch", u"1968", {}, { 1, 2, 6 } },
    { "AgeMatchesAsText", u"40", {}, { 1, 2, 6 } },
    { "TextAcrossCommaAndSpace", u"k, b", {}, { 1 } },
    { "QuestionMarkIsLiteral", u"?", {}, { 4 } },
    { "QuestionMarkIsNoWildcard", u"1?-1", {}, {} },
    { "StarIsLiteral", u"*", {}, {} },
    { "NothingMatches", u"zz", {}, {} },
    { "HiddenRecordsGetNoRow", u"", { 2, 4 }, { 1, 3, 5, 6 } },
    { "HiddenAndFiltered", u"40", { 6 }, { 1, 2 } },
    { "HiddenRecordThatWouldMatch", u"?", { 4 }, {} },
    { "EveryRecordHidden", u"", { 1, 2, 3, 4, 5, 6 }, {} },
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

class RebuildRows : public ::testing::TestWithParam<FilterCase> { };

TEST_P(RebuildRows, Keeps)
{
    const FilterCase& c = GetParam();
    const RefPtr<Dispatch> grid = makeReportGrid();
    test::loadSampleReport(*grid);
    for (int record : c.hidden)
        put(*test::recordAt(*grid, record - 1), contract::record::kVisible, Boolean::False);
    put(*grid, contract::grid::kFilterText, QString::fromUtf16(c.filterText));
    call(*grid, contract::grid::kRebuildRows);

    QStringList expected;
    for (int record : c.expected)
        expected << test::kSampleNames[record - 1];
    EXPECT_EQ(test::rowNames(*grid), expected);
}

INSTANTIATE_TEST_SUITE_P(Filters, RebuildRows, ::testing::ValuesIn(kCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace report
