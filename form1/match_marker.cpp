#include "form1/match_marker.h"

#include "automation/automation_error.h"
#include "automation/late_bound.h"
#include "form1/comparison_rules.h"
#include "forms/text_functions.h"
#include "report/contract.h"

#include <vector>

namespace form1 {
namespace {

using automation::Dispatch;
using automation::Variant;
namespace contract = report::contract;
using contract::marker::MarkMethod;

// The value upper-cased as Custom Code reads it, and for each unit of it the
// unit of `shown` it came from: "ß" becomes "SS", both from the one unit.
struct Upper {
    QString text;
    std::vector<qsizetype> origin;
};

Upper upperWithOrigins(QStringView shown)
{
    Upper upper { forms::UCase(Variant(shown.toString())).toString(), {} };
    if (upper.text.size() == shown.size())
        return upper; // one unit for one, so the origin of each is itself
    upper.text.clear();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const qsizetype width = QChar::isHighSurrogate(shown[i].unicode()) && i + 1 < shown.size() ? 2 : 1;
        const QString piece = shown.sliced(i, width).toString().toUpper();
        upper.text += piece;
        upper.origin.insert(upper.origin.end(), piece.size(), i);
        i += width - 1;
    }
    return upper;
}

QString quoted(const QString& value)
{
    constexpr qsizetype kLongest = 40;
    return u'\'' + (value.size() > kLongest ? value.first(kLongest) + u'…' : value) + u'\'';
}

} // namespace

std::optional<TextSpan> customSpan(const forms::LikePattern& pattern, QStringView shown)
{
    const Upper upper = upperWithOrigins(shown);
    const QStringView text(upper.text);
    if (!pattern.matches(text) || pattern.matches(QStringView()))
        return std::nullopt;
    // "*TEXT*" matches a prefix of the value once it holds a match, and the
    // suffix of that prefix up to the match's start: each a binary search.
    qsizetype low = 1, high = text.size();
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        pattern.matches(text.first(mid)) ? high = mid : low = mid + 1;
    }
    const qsizetype end = low;
    low = 0, high = end - 1;
    while (low < high) {
        const qsizetype mid = low + (high - low + 1) / 2;
        pattern.matches(text.sliced(mid, end - mid)) ? low = mid : high = mid - 1;
    }
    if (upper.origin.empty())
        return TextSpan { low, end - low };
    const qsizetype from = upper.origin[static_cast<std::size_t>(low)];
    const qsizetype to = upper.origin[static_cast<std::size_t>(end - 1)] + 1;
    return TextSpan { from, to - from };
}

QString whyShown(Dispatch& record, Method method, const FilterContext& context)
{
    if (method == Method::FilterText) {
        if (context.text.isEmpty())
            return {};
        for (std::int32_t item = 0; item < context.captions.size(); ++item) {
            const Variant holds = automation::call(
                record, contract::record::kHoldsText, { Variant(context.text), Variant(item) });
            if (automation::isTrue(holds.toBoolean()))
                return QStringLiteral("FilterText: '%1' in %2 (%3)")
                    .arg(
                        context.text, context.captionOf(item), quoted(valuesOf(record, context).value(item)));
        }
        return {};
    }
    if (method != Method::CustomCode)
        return {};
    const QString caption = context.captionOf(context.column);
    QString why = QStringLiteral("Custom Code: %1 matches %2 (%3)")
                      .arg(caption.toUpper(), customPattern(context.text),
                          quoted(valuesOf(record, context).value(context.column)));
    if (context.narrowings.size() > 1) {
        QStringList texts;
        for (const Narrowing& narrowing : context.narrowings)
            texts << u'`' + narrowing.text + u'`';
        why += QStringLiteral(" · it passed every text since Reset: ") + texts.join(QStringLiteral(", "));
    }
    if (!context.gridFilter.isEmpty())
        why += QStringLiteral(" · it holds the grid's FilterText '%1'").arg(context.gridFilter);
    return why;
}

MatchMarker::MatchMarker()
    : Dispatch(&contract::kIidMarker)
{
}

void MatchMarker::setFilter(Method method, const FilterContext& context)
{
    m_method = method;
    m_context = context;
    const QString pattern = customPattern(context.text);
    m_pattern = method == Method::CustomCode && isValidPattern(pattern)
        ? std::make_unique<forms::LikePattern>(pattern)
        : nullptr;
}

std::int16_t MatchMarker::markMethod() const
{
    if (!m_marking || m_context.text.isEmpty())
        return static_cast<std::int16_t>(MarkMethod::None);
    if (m_method == Method::FilterText)
        return static_cast<std::int16_t>(MarkMethod::EveryOccurrence);
    if (m_method == Method::CustomCode && m_pattern)
        return static_cast<std::int16_t>(MarkMethod::Span);
    return static_cast<std::int16_t>(MarkMethod::None);
}

std::int32_t MatchMarker::span(const QString& shown) const
{
    if (!m_pattern)
        return -1;
    const std::optional<TextSpan> found = customSpan(*m_pattern, shown);
    if (!found || found->start > 0x7FFF || found->length > 0xFFFF)
        return -1;
    return static_cast<std::int32_t>(found->start << 16 | found->length);
}

Variant MatchMarker::invoke(automation::DispId id, automation::InvokeKind kind, automation::Arguments args)
{
    namespace marker = contract::marker;
    switch (id) {
    case marker::kMethod: automation::expectGet(kind, args); return markMethod();
    case marker::kText: automation::expectGet(kind, args); return m_context.text;
    case marker::kItem: automation::expectGet(kind, args); return std::int32_t { m_context.column };
    case marker::kSpan: automation::expectGet(kind, args, 1); return span(args[0].toString());
    case marker::kWhy: {
        automation::expectGet(kind, args, 1);
        const automation::RefPtr<Dispatch> record = automation::queryResult(args[0], contract::kIidRecord);
        return whyShown(*record, m_method, m_context);
    }
    default: return Dispatch::invoke(id, kind, args);
    }
}

} // namespace form1
