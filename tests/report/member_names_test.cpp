// The names each of the grid's objects answers by idOfName, as a caller that
// binds late by name sees them: every name to its contract id without case,
// and the members reached by id alone to no name at all.

#include "automation/automation_error.h"
#include "automation/enumerator.h"
#include "automation/late_bound.h"
#include "report/contract.h"
#include "report/report_grid.h"
#include "tests/report/sample_report.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace report {
namespace {

using namespace automation;

using Reach = std::function<RefPtr<Dispatch>(Dispatch& grid)>;

RefPtr<Dispatch> columns(Dispatch& grid)
{
    return getObject(grid, contract::grid::kColumns, contract::kIidColumns);
}
RefPtr<Dispatch> records(Dispatch& grid)
{
    return getObject(grid, contract::grid::kRecords, contract::kIidRecords);
}
RefPtr<Dispatch> rows(Dispatch& grid)
{
    return getObject(grid, contract::grid::kRows, contract::kIidRows);
}

struct NameCase {
    const char* label;
    Reach reach;
    const char16_t* name;
    std::optional<DispId> id; // none: the name raises 438
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.label;
}

RefPtr<Dispatch> firstColumn(Dispatch& grid)
{
    const Variant first = call(*columns(grid), contract::columns::kAdd,
        { std::int32_t { 3 }, u"Extra", std::int32_t { 100 }, Boolean::False });
    return first.toObject()->queryInterface(contract::kIidColumn);
}
RefPtr<Dispatch> firstRecord(Dispatch& grid)
{
    return test::recordAt(grid, 0);
}
RefPtr<Dispatch> firstItem(Dispatch& grid)
{
    return getObject(
        *test::recordAt(grid, 0), contract::record::kItem, contract::kIidRecordItem, { std::int32_t { 0 } });
}
RefPtr<Dispatch> firstRow(Dispatch& grid)
{
    for (const Variant& row : each(*rows(grid)))
        return row.toObject()->queryInterface(contract::kIidRow);
    return nullptr;
}
RefPtr<Dispatch> itself(Dispatch& grid)
{
    return RefPtr<Dispatch>::retain(&grid);
}

const NameCase kNameCases[] = {
    { "GridColumns", itself, u"columns", contract::grid::kColumns },
    { "GridRecords", itself, u"RECORDS", contract::grid::kRecords },
    { "GridRebuildRows", itself, u"RebuildRows", contract::grid::kRebuildRows },
    { "GridAppearance", itself, u"Appearance", contract::grid::kAppearance },
    { "GridRows", itself, u"Rows", contract::grid::kRows },
    { "GridFilterText", itself, u"filtertext", contract::grid::kFilterText },
    { "ColumnsCount", columns, u"Count", contract::columns::kCount },
    { "ColumnsAdd", columns, u"aDD", contract::columns::kAdd },
    { "ColumnsNewEnumHasNoName", columns, u"_NewEnum", std::nullopt },
    { "ColumnsEmptyName", columns, u"", std::nullopt },
    { "ColumnCaption", firstColumn, u"caption", contract::column::kCaption },
    { "RecordsCount", records, u"Count", contract::records::kCount },
    { "RecordsAdd", records, u"Add", contract::records::kAdd },
    { "RecordsHiddenCount", records, u"hiddencount", contract::records::kHiddenCount },
    { "RecordsShorterName", records, u"Hidden", std::nullopt },
    { "RecordItem", firstRecord, u"ITEM", contract::record::kItem },
    { "RecordVisible", firstRecord, u"Visible", contract::record::kVisible },
    { "RecordItemsIsNotItem", firstRecord, u"Items", std::nullopt },
    { "ItemValue", firstItem, u"value", contract::item::kValue },
    { "ItemMark", firstItem, u"Mark", contract::item::kMark },
    { "RowsCount", rows, u"COUNT", contract::rows::kCount },
    { "RowRecord", firstRow, u"Record", contract::row::kRecord },
    { "RowIsGroupRow", firstRow, u"isGroupRow", contract::row::kIsGroupRow },
};

class MemberNames : public ::testing::TestWithParam<NameCase> { };

TEST_P(MemberNames, AnswerTheirContractIdWithoutCase)
{
    const RefPtr<Dispatch> grid = makeReportGrid();
    test::loadSampleReport(*grid);
    const NameCase& c = GetParam();
    const RefPtr<Dispatch> object = c.reach(*grid);
    if (c.id) {
        EXPECT_EQ(object->idOfName(c.name), *c.id);
        return;
    }
    EXPECT_RUNTIME_ERROR((void)object->idOfName(c.name), ErrorCode::NotSupported);
}

INSTANTIATE_TEST_SUITE_P(Objects, MemberNames, ::testing::ValuesIn(kNameCases),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace report
