#include "form1/comparison_snapshot.h"

#include "automation/automation_error.h"
#include "automation/late_bound.h"
#include "forms/text_functions.h"
#include "report/contract.h"

namespace form1 {

using automation::Dispatch;
using automation::RefPtr;
using automation::Variant;
namespace contract = report::contract;

ColumnReader::ColumnReader(Dispatch& grid, std::int16_t column)
{
    m_snapshot->column = column;
    const RefPtr<Dispatch> columns
        = automation::getObject(grid, contract::grid::kColumns, contract::kIidColumns);
    m_snapshot->outOfRange = !(column < automation::get(*columns, contract::columns::kCount).toInt32());
    const RefPtr<Dispatch> records
        = automation::getObject(grid, contract::grid::kRecords, contract::kIidRecords);
    m_total = static_cast<std::size_t>(
        std::max(automation::get(*records, contract::records::kCount).toInt32(), std::int32_t { 0 }));
    m_snapshot->ends.reserve(m_total);
    m_snapshot->kept.reserve(m_total);
    m_records = automation::newEnum(*records);
}

bool ColumnReader::readSlice(std::size_t records)
{
    for (std::size_t i = 0; i < records && m_records; ++i) {
        std::optional<Variant> element = m_records->next();
        if (!element) {
            m_records = nullptr;
            break;
        }
        readRecord(*element);
    }
    return !m_records;
}

void ColumnReader::readRecord(const Variant& element)
{
    ColumnSnapshot& snapshot = *m_snapshot;
    bool kept = snapshot.outOfRange;
    if (!kept) {
        const RefPtr<Dispatch> record = automation::queryResult(element, contract::kIidRecord);
        const RefPtr<Dispatch> item = automation::getObject(
            *record, contract::record::kItem, contract::kIidRecordItem, { std::int32_t { snapshot.column } });
        const Variant value = forms::UCase(automation::get(*item, contract::item::kValue));
        kept = value.isNull();
        if (!kept)
            snapshot.upper += value.stringRef();
    }
    snapshot.ends.push_back(snapshot.upper.size());
    snapshot.kept.push_back(kept ? 1 : 0);
}

} // namespace form1
