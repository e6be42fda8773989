#include "form1/comparison_reasons.h"

#include "automation/automation_error.h"
#include "automation/late_bound.h"
#include "form1/comparison_rules.h"
#include "forms/like.h"
#include "forms/text_functions.h"
#include "report/contract.h"

namespace form1 {
namespace {

using automation::Dispatch;
using automation::RefPtr;
using automation::Variant;
namespace contract = report::contract;

Variant valueOf(Dispatch& record, std::int32_t item)
{
    const RefPtr<Dispatch> cell
        = automation::getObject(record, contract::record::kItem, contract::kIidRecordItem, { item });
    return automation::get(*cell, contract::item::kValue);
}

bool holds(Dispatch& record, const QString& text, std::int32_t item)
{
    return automation::isTrue(
        automation::call(record, contract::record::kHoldsText, { Variant(text), Variant(item) }).toBoolean());
}

bool isVisible(Dispatch& record)
{
    return automation::isTrue(automation::get(record, contract::record::kVisible).toBoolean());
}

bool likes(const Variant& value, const QString& pattern)
{
    return automation::isTrue(forms::Like(forms::UCase(value), pattern).toBoolean());
}

// Why FilterText and Custom Code, fresh, part on the record.
QStringList freshReasons(Dispatch& record, const Verdict& verdict, const FilterContext& context)
{
    const QString caption = context.captionOf(context.column);
    if (!(context.column < context.captions.size()))
        return { QStringLiteral("Custom Code's column %1 is not in the grid, so it hides nothing")
                     .arg(context.column) };
    const Variant value = valueOf(record, context.column);
    if (value.isNull())
        return { QStringLiteral("%1 is null, which Custom Code leaves shown").arg(caption) };
    const bool inColumn = holds(record, context.text, context.column);
    if (verdict.filterText && !inColumn) {
        for (std::int32_t item = 0; item < context.captions.size(); ++item) {
            if (holds(record, context.text, item))
                return { QStringLiteral("found in %1, not in %2").arg(context.captionOf(item), caption) };
        }
    }
    // Both rules look at the same value: the pattern read literally tells
    // the wildcards' part from the case rules' part.
    const bool literal = likes(value, literalPattern(context.text));
    QStringList reasons;
    if (literal != verdict.fresh)
        reasons << wildcardReasons(context.text);
    if (literal != inColumn) {
        const QStringList cases = caseDifferences(value.toString(), context.text);
        reasons << (cases.isEmpty() ? QStringList { QStringLiteral(
                        "Custom Code's upper-casing and FilterText's case folding read "
                        "this value differently") }
                                    : cases);
    }
    return reasons;
}

// Why Custom Code as the window stands hides a record it would show fresh.
QStringList standingReasons(Dispatch& record, const FilterContext& context)
{
    QStringList reasons;
    if (!isVisible(record)) {
        QString by;
        for (const Narrowing& narrowing : context.narrowings) {
            if (!customKeeps(record, narrowing)) {
                by = narrowing.text;
                break;
            }
        }
        reasons << (by.isEmpty() ? QStringLiteral("hidden since Reset")
                                 : QStringLiteral("hidden since Reset by the earlier text `%1`").arg(by));
    }
    if (!holds(record, context.gridFilter, -1))
        reasons << QStringLiteral("the grid's FilterText `%1` is still in force").arg(context.gridFilter);
    return reasons;
}

QString shows(bool shown)
{
    return shown ? QStringLiteral("shows") : QStringLiteral("hides");
}

} // namespace

QString verdictWords(const Verdict& v)
{
    if (v.fresh == v.standing)
        return QStringLiteral("FilterText %1 it, Custom Code %2 it").arg(shows(v.filterText), shows(v.fresh));
    return QStringLiteral("FilterText %1 it, Custom Code fresh %2 it, as it stands %3 it")
        .arg(shows(v.filterText), shows(v.fresh), shows(v.standing));
}

QString narrowedBy(const FilterContext& context)
{
    QStringList notes;
    if (context.narrowings.empty()) {
        notes << QStringLiteral("nothing hidden since Reset");
    } else {
        QStringList texts;
        for (const Narrowing& narrowing : context.narrowings)
            texts << u'`' + narrowing.text + u'`';
        notes << QStringLiteral("narrowed since Reset by ") + texts.join(QStringLiteral(", "));
    }
    if (!context.gridFilter.isEmpty())
        notes << QStringLiteral("under the grid's FilterText `%1`").arg(context.gridFilter);
    return notes.join(QStringLiteral("; "));
}

QString FilterContext::captionOf(std::int32_t item) const
{
    return item >= 0 && item < captions.size() ? captions.at(item) : QStringLiteral("column %1").arg(item);
}

bool customKeeps(Dispatch& record, const Narrowing& narrowing)
{
    const QString pattern = customPattern(narrowing.text);
    if (!isValidPattern(pattern))
        return true;
    try {
        const Variant value = valueOf(record, narrowing.column);
        return value.isNull() || likes(value, pattern);
    } catch (const automation::AutomationError&) {
        // A record without the item: FilterReport stopped there and hid nothing of it.
        return true;
    }
}

QStringList reasonsFor(Dispatch& record, const Verdict& verdict, const FilterContext& context)
{
    QStringList reasons;
    if (verdict.filterText != verdict.fresh)
        reasons << freshReasons(record, verdict, context);
    if (verdict.fresh && !verdict.standing)
        reasons << standingReasons(record, context);
    return reasons;
}

QString whatHides(Dispatch& record, const FilterContext& context)
{
    if (!isVisible(record))
        return QStringLiteral("hidden by Custom Code since Reset; Reset shows it again");
    if (!holds(record, context.gridFilter, -1))
        return QStringLiteral("hidden by the grid's FilterText \"%1\"").arg(context.gridFilter);
    return QStringLiteral("not shown in the grid");
}

QStringList valuesOf(Dispatch& record, const FilterContext& context)
{
    QStringList values;
    for (std::int32_t item = 0; item < context.captions.size(); ++item) {
        try {
            values << valueOf(record, item).toString();
        } catch (const automation::AutomationError&) {
            values << QString();
        }
    }
    return values;
}

} // namespace form1
