#include "form1/form1.h"

#include "automation/enumerator.h"
#include "automation/late_bound.h"
#include "forms/like.h"
#include "forms/text_functions.h"
#include "report/contract.h"

namespace form1 {

using automation::Boolean;
using automation::Dispatch;
using automation::RefPtr;
using automation::Variant;
namespace contract = report::contract;

Variant Form1::FilterReport(
    const RefPtr<Dispatch>& Grid, const std::int16_t& ColumnIndex, const QString& FilterValue)
{
    // The pattern is the same for every row, so it is compiled once. An
    // invalid one raises at its first match, so a walk over no rows raises nothing.
    const QString pattern = u'*' + forms::UCase(Variant(FilterValue)).toString() + u'*';
    const forms::LikePattern compiled(pattern);
    // Nothing the walk calls can change the column asked for, so its
    // argument, like the value that hides a record, is made once rather than
    // for every row.
    const std::int32_t column = ColumnIndex;
    const Variant columnArgument(column);
    const Variant hidden(Boolean::False);

    const RefPtr<Dispatch> rows = automation::getObject(*Grid, contract::grid::kRows, contract::kIidRows);
    for (const Variant& element : automation::each(*rows)) {
        const RefPtr<Dispatch> row = automation::queryResult(element, contract::kIidRow);
        const RefPtr<Dispatch> columns
            = automation::getObject(*Grid, contract::grid::kColumns, contract::kIidColumns);
        if (!(column < automation::get(*columns, contract::columns::kCount).toInt32()))
            continue;
        if (automation::isTrue(automation::get(*row, contract::row::kIsGroupRow).toBoolean()))
            continue;
        const RefPtr<Dispatch> record
            = automation::getObject(*row, contract::row::kRecord, contract::kIidRecord);
        const RefPtr<Dispatch> item = automation::getObjectWith(*record, contract::record::kItem,
            contract::kIidRecordItem, automation::Arguments(&columnArgument, 1));
        const Variant value = automation::get(*item, contract::item::kValue);
        // A null value gives a null match, which leaves the record alone.
        const Variant matched = forms::LikeUpperCased(value, compiled);
        if (!matched.isNull() && !automation::isTrue(matched.toBoolean()))
            automation::put(*record, contract::record::kVisible, hidden);
    }
    automation::call(*Grid, contract::grid::kRebuildRows);
    return {};
}

} // namespace form1
