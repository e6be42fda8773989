#include "tests/report/sample_report.h"
#include "tests/support/sample_records.h"

#include "automation/automation_error.h"
#include "automation/enumerator.h"
#include "automation/late_bound.h"
#include "report/contract.h"

#include <array>

namespace report::test {

using namespace automation;
namespace contract = report::contract;

namespace {

void addColumns(Dispatch& grid)
{
    const RefPtr<Dispatch> columns = getObject(grid, contract::grid::kColumns, contract::kIidColumns);
    const std::array<const char16_t*, 3> captions = { u"Name", u"Age", u"Birth" };
    for (std::int32_t i = 0; i < 3; ++i)
        call(*columns, contract::columns::kAdd,
            { i, QString::fromUtf16(captions[i]), std::int32_t { 250 }, Boolean::True });
}

void addRecords(Dispatch& grid)
{
    const RefPtr<Dispatch> records = getObject(grid, contract::grid::kRecords, contract::kIidRecords);
    for (const QStringList& sample : testsupport::kSampleRecords) {
        const Variant record = call(*records, contract::records::kAdd);
        for (const QString& value : sample)
            callByName(record, contract::record::kAddItem, { value });
    }
}

void writeSettings(Dispatch& grid)
{
    namespace ids = contract::appearance;
    const RefPtr<Dispatch> appearance
        = getObject(grid, contract::grid::kAppearance, contract::kIidAppearance);
    put(*appearance, ids::kCellPaddingX, std::int32_t { 4 });
    put(*appearance, ids::kBackgroundColor, std::int32_t { 16777215 });
    put(*appearance, ids::kShowGridLines, Boolean::True);
    put(*appearance, ids::kGridLineColor, std::int32_t { 1349270 });
    put(*appearance, ids::kCellPaddingY, std::int32_t { 2 });
    put(*appearance, ids::kAlternateRowShading, Boolean::False);
    put(grid, contract::grid::kColumnsMovable, Boolean::False);
    put(grid, contract::grid::kFullRowSelection, Boolean::True);
    put(grid, contract::grid::kClickTogglesSelection, Boolean::False);
    put(grid, contract::grid::kHeaderVisible, Boolean::True);
    put(grid, contract::grid::kRowNumbersVisible, Boolean::False);
    put(grid, contract::grid::kHeaderVisible, Boolean::True);
}

QString nameOf(Dispatch& record)
{
    const RefPtr<Dispatch> item
        = getObject(record, contract::record::kItem, contract::kIidRecordItem, { std::int32_t { 0 } });
    return get(*item, contract::item::kValue).toString();
}

} // namespace

void loadSampleReport(Dispatch& grid)
{
    addColumns(grid);
    addRecords(grid);
    writeSettings(grid);
    call(grid, contract::grid::kLoaded);
    call(grid, contract::grid::kRebuildRows);
}

QStringList columnCaptions(Dispatch& grid)
{
    QStringList captions;
    const RefPtr<Dispatch> columns = getObject(grid, contract::grid::kColumns, contract::kIidColumns);
    for (const Variant& column : each(*columns))
        captions << get(*column.toObject()->queryInterface(contract::kIidColumn), contract::column::kCaption)
                        .toString();
    return captions;
}

QStringList recordNames(Dispatch& grid)
{
    QStringList names;
    const RefPtr<Dispatch> records = getObject(grid, contract::grid::kRecords, contract::kIidRecords);
    for (const Variant& record : each(*records))
        names << nameOf(*record.toObject()->queryInterface(contract::kIidRecord));
    return names;
}

QStringList rowNames(Dispatch& grid)
{
    QStringList names;
    const RefPtr<Dispatch> rows = getObject(grid, contract::grid::kRows, contract::kIidRows);
    for (const Variant& row : each(*rows)) {
        const RefPtr<Dispatch> rowObject = row.toObject()->queryInterface(contract::kIidRow);
        names << nameOf(*getObject(*rowObject, contract::row::kRecord, contract::kIidRecord));
    }
    return names;
}

RefPtr<Dispatch> recordAt(Dispatch& grid, int index)
{
    const RefPtr<Dispatch> records = getObject(grid, contract::grid::kRecords, contract::kIidRecords);
    int i = 0;
    for (const Variant& record : each(*records)) {
        if (i++ == index)
            return record.toObject()->queryInterface(contract::kIidRecord);
    }
    throw AutomationError(ErrorCode::SubscriptOutOfRange);
}

} // namespace report::test
