// The grid through late-bound calls only, as the window sees it.

#include "automation/automation_error.h"
#include "automation/enumerator.h"
#include "automation/late_bound.h"
#include "report/contract.h"
#include "report/report_grid.h"
#include "tests/report/sample_report.h"
#include "tests/support/counting_test.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace report {
namespace {

using namespace automation;

class ReportGridTest : public testsupport::CountingTest {
protected:
    void releaseAll() override { m_grid.reset(); }

    Dispatch& grid() { return *m_grid; }
    RefPtr<Dispatch> item(int record, std::int32_t index)
    {
        return getObject(
            *test::recordAt(grid(), record), contract::record::kItem, contract::kIidRecordItem, { index });
    }

    RefPtr<Dispatch> m_grid = makeReportGrid();
};

TEST_F(ReportGridTest, SampleLoadGivesColumnsRecordsAndRowsInOrder)
{
    test::loadSampleReport(grid());

    EXPECT_EQ(
        get(*getObject(grid(), contract::grid::kColumns, contract::kIidColumns), contract::columns::kCount),
        Variant(std::int32_t { 3 }));
    EXPECT_EQ(test::columnCaptions(grid()), QStringList({ "Name", "Age", "Birth" }));
    EXPECT_EQ(test::recordNames(grid()), test::kSampleNames);
    EXPECT_EQ(test::rowNames(grid()), test::kSampleNames);
    for (int record = 0; record < 6; ++record) {
        for (std::int32_t i = 0; i < 3; ++i)
            EXPECT_TRUE(get(*item(record, i), contract::item::kValue).isString()) << record << "/" << i;
    }
    EXPECT_EQ(get(*item(0, 1), contract::item::kValue), Variant(u"40"));
}

TEST_F(ReportGridTest, SecondLoadAppendsColumnsAndRecords)
{
    test::loadSampleReport(grid());
    test::loadSampleReport(grid());

    EXPECT_EQ(test::columnCaptions(grid()), QStringList({ "Name", "Age", "Birth", "Name", "Age", "Birth" }));
    EXPECT_EQ(test::recordNames(grid()), test::kSampleNames + test::kSampleNames);
    EXPECT_EQ(test::rowNames(grid()), test::kSampleNames + test::kSampleNames);
}

TEST_F(ReportGridTest, RowsChangeOnlyAtRebuildRows)
{
    test::loadSampleReport(grid());
    put(grid(), contract::grid::kFilterText, u"40");
    put(*test::recordAt(grid(), 0), contract::record::kVisible, Boolean::False);
    EXPECT_EQ(test::rowNames(grid()), test::kSampleNames);

    call(grid(), contract::grid::kRebuildRows);
    EXPECT_EQ(test::rowNames(grid()), QStringList({ "Pendry, Tobin", "Some, Member" }));

    put(*test::recordAt(grid(), 0), contract::record::kVisible, Boolean::True);
    put(grid(), contract::grid::kFilterText, u"");
    EXPECT_EQ(test::rowNames(grid()).size(), 2);
    call(grid(), contract::grid::kRebuildRows);
    EXPECT_EQ(test::rowNames(grid()), test::kSampleNames);
}

TEST_F(ReportGridTest, RowsEnumerationKeepsTheRowsItStartedWith)
{
    test::loadSampleReport(grid());
    const RefPtr<Dispatch> rows = getObject(grid(), contract::grid::kRows, contract::kIidRows);
    int seen = 0;
    for (const Variant& row : each(*rows)) {
        // A rebuild in the middle of a walk, as a filter that rebuilds too early would do.
        put(grid(), contract::grid::kFilterText, u"no such text");
        call(grid(), contract::grid::kRebuildRows);
        EXPECT_TRUE(row.isObject());
        ++seen;
    }
    EXPECT_EQ(seen, 6);
    EXPECT_TRUE(test::rowNames(grid()).isEmpty());
}

TEST_F(ReportGridTest, AddItemIsFoundByNameInAnyCase)
{
    const Variant record
        = call(*getObject(grid(), contract::grid::kRecords, contract::kIidRecords), contract::records::kAdd);
    const Variant added = callByName(record, u"aDDiTEM", { u"x" });
    EXPECT_TRUE(added.toObject()->implements(contract::kIidRecordItem));
    EXPECT_EQ(get(*item(0, 0), contract::item::kValue), Variant(u"x"));
}

TEST_F(ReportGridTest, ItemMarkIsStoredAsGiven)
{
    test::loadSampleReport(grid());
    const RefPtr<Dispatch> first = item(0, 0);
    EXPECT_EQ(get(*first, contract::item::kMark), Variant(std::int16_t { -1 }));
    put(*first, contract::item::kMark, std::int16_t { 3 });
    EXPECT_EQ(get(*item(0, 0), contract::item::kMark), Variant(std::int16_t { 3 }));
}

// Each object the grid hands out answers its own interface id and no other.
// They are fetched as plain values, so that no interface is checked on the way.
TEST_F(ReportGridTest, EveryObjectAnswersItsOwnInterfaceOnly)
{
    test::loadSampleReport(grid());
    const auto fetch = [](Dispatch& object, automation::DispId id, std::initializer_list<Variant> args = {}) {
        return get(object, id, args).toObject();
    };
    const RefPtr<Dispatch> columns = fetch(grid(), contract::grid::kColumns);
    const RefPtr<Dispatch> rows = fetch(grid(), contract::grid::kRows);
    const RefPtr<Dispatch> row = newEnum(*rows)->next()->toObject();
    const RefPtr<Dispatch> record = fetch(*row, contract::row::kRecord);
    const std::vector<std::pair<RefPtr<Dispatch>, InterfaceId>> objects = {
        { columns, contract::kIidColumns },
        { newEnum(*columns)->next()->toObject(), contract::kIidColumn },
        { fetch(grid(), contract::grid::kRecords), contract::kIidRecords },
        { record, contract::kIidRecord },
        { fetch(*record, contract::record::kItem, { std::int32_t { 0 } }), contract::kIidRecordItem },
        { fetch(grid(), contract::grid::kAppearance), contract::kIidAppearance },
        { rows, contract::kIidRows },
        { row, contract::kIidRow },
    };
    for (const auto& [object, iid] : objects) {
        EXPECT_TRUE(object->implements(iid)) << iid.toString().toStdString();
        for (const auto& [other, otherIid] : objects) {
            if (otherIid != iid) {
                EXPECT_FALSE(object->tryQueryInterface(otherIid)) << iid.toString().toStdString();
            }
        }
    }
    EXPECT_RUNTIME_ERROR((void)columns->queryInterface(contract::kIidRows), ErrorCode::NoInterface);
}

struct ErrorCase {
    const char* name;
    std::function<void(Dispatch& grid)> call;
    ErrorCode code;
};

RefPtr<Dispatch> columnsOf(Dispatch& grid)
{
    return getObject(grid, contract::grid::kColumns, contract::kIidColumns);
}
RefPtr<Dispatch> firstRecord(Dispatch& grid)
{
    return test::recordAt(grid, 0);
}
RefPtr<Dispatch> firstItem(Dispatch& grid)
{
    return getObject(
        *firstRecord(grid), contract::record::kItem, contract::kIidRecordItem, { std::int32_t { 0 } });
}

const ErrorCase kErrorCases[] = {
    { "UnknownGridMember", [](Dispatch& g) { (void)get(g, 99); }, ErrorCode::NotSupported },
    { "UnknownRecordMember", [](Dispatch& g) { (void)get(*firstRecord(g), 3); }, ErrorCode::NotSupported },
    { "UnknownName", [](Dispatch& g) { (void)callByName(Variant(firstRecord(g)), u"AddItems", { u"x" }); },
        ErrorCode::NotSupported },
    { "RebuildRowsWithArgument",
        [](Dispatch& g) { call(g, contract::grid::kRebuildRows, { std::int32_t { 1 } }); },
        ErrorCode::WrongArguments },
    { "ColumnsAddThreeArguments",
        [](Dispatch& g) {
            call(*columnsOf(g), contract::columns::kAdd, { std::int32_t { 0 }, u"A", std::int32_t { 1 } });
        },
        ErrorCode::WrongArguments },
    { "PutColumnsCount",
        [](Dispatch& g) { put(*columnsOf(g), contract::columns::kCount, std::int32_t { 1 }); },
        ErrorCode::WrongArguments },
    { "PutItemValue", [](Dispatch& g) { put(*firstItem(g), contract::item::kValue, u"y"); },
        ErrorCode::WrongArguments },
    { "GetRecordItemWithoutIndex", [](Dispatch& g) { (void)get(*firstRecord(g), contract::record::kItem); },
        ErrorCode::WrongArguments },
    { "FilterTextObject", [](Dispatch& g) { put(g, contract::grid::kFilterText, Variant(columnsOf(g))); },
        ErrorCode::TypeMismatch },
    { "ColumnsAddTextIndex",
        [](Dispatch& g) {
            call(*columnsOf(g), contract::columns::kAdd,
                { u"first", u"A", std::int32_t { 1 }, Boolean::True });
        },
        ErrorCode::TypeMismatch },
    { "ColumnsAddNegativeWidth",
        [](Dispatch& g) {
            call(*columnsOf(g), contract::columns::kAdd,
                { std::int32_t { 0 }, u"A", std::int32_t { -1 }, Boolean::True });
        },
        ErrorCode::InvalidPropertyValue },
    { "AddItemObject",
        [](Dispatch& g) { (void)callByName(Variant(firstRecord(g)), u"AddItem", { Variant(columnsOf(g)) }); },
        ErrorCode::TypeMismatch },
    { "ItemMinusOne",
        [](Dispatch& g) { (void)get(*firstRecord(g), contract::record::kItem, { std::int32_t { -1 } }); },
        ErrorCode::SubscriptOutOfRange },
    { "ItemPastEnd",
        [](Dispatch& g) { (void)get(*firstRecord(g), contract::record::kItem, { std::int32_t { 3 } }); },
        ErrorCode::SubscriptOutOfRange },
    { "MarkOutOfRange",
        [](Dispatch& g) { put(*firstItem(g), contract::item::kMark, std::int32_t { 40000 }); },
        ErrorCode::Overflow },
    { "AppearanceSettingText",
        [](Dispatch& g) {
            put(*getObject(g, contract::grid::kAppearance, contract::kIidAppearance),
                contract::appearance::kBackgroundColor, u"white");
        },
        ErrorCode::TypeMismatch },
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class GridError : public ReportGridTest, public ::testing::WithParamInterface<ErrorCase> { };

TEST_P(GridError, Raises)
{
    test::loadSampleReport(grid());
    EXPECT_RUNTIME_ERROR(GetParam().call(grid()), GetParam().code);
    // A failed call changes nothing.
    EXPECT_EQ(test::columnCaptions(grid()).size(), 3);
    EXPECT_EQ(test::recordNames(grid()), test::kSampleNames);
}

INSTANTIATE_TEST_SUITE_P(Calls, GridError, ::testing::ValuesIn(kErrorCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace report
