#include "report/match_marks.h"

#include "automation/automation_error.h"
#include "automation/late_bound.h"
#include "report/contract.h"

namespace report {
namespace {

namespace marker = contract::marker;
using automation::Variant;

QColor mixed(const QColor& a, const QColor& b, double share)
{
    const auto mix = [share](int x, int y) { return static_cast<int>(x + (y - x) * share + 0.5); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

std::optional<MarkSpan> spanOf(automation::Dispatch& marker, QStringView shown)
{
    const std::int32_t packed
        = automation::call(marker, marker::kSpan, { Variant(shown.toString()) }).toInt32();
    if (packed < 0)
        return std::nullopt;
    const MarkSpan span { packed >> 16, packed & 0xFFFF };
    if (span.length == 0 || span.start + span.length > shown.size())
        return std::nullopt;
    return span;
}

} // namespace

std::vector<MarkSpan> occurrencesOf(QStringView needle, QStringView text)
{
    std::vector<MarkSpan> spans;
    if (needle.isEmpty())
        return spans;
    for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive))
        spans.push_back({ at, needle.size() });
    return spans;
}

std::optional<CellMarks> cellMarks(automation::Dispatch& marker, QStringView shown, std::int32_t item)
{
    try {
        const auto method
            = static_cast<marker::MarkMethod>(automation::get(marker, marker::kMethod).toInt16());
        if (method == marker::MarkMethod::EveryOccurrence) {
            const QString text = automation::get(marker, marker::kText).toString();
            CellMarks marks { MarkKind::FilterText, occurrencesOf(text, shown) };
            return marks.spans.empty() ? std::nullopt : std::optional(std::move(marks));
        }
        if (method != marker::MarkMethod::Span || automation::get(marker, marker::kItem).toInt32() != item)
            return std::nullopt;
        const std::optional<MarkSpan> span = spanOf(marker, shown);
        return span ? std::optional(CellMarks { MarkKind::CustomCode, { *span } }) : std::nullopt;
    } catch (const automation::AutomationError&) {
        return std::nullopt;
    }
}

QColor markColor(const QPalette& palette, MarkKind kind, const QColor& base)
{
    const QColor tint = kind == MarkKind::FilterText ? palette.color(QPalette::Highlight)
                                                     : palette.color(QPalette::LinkVisited);
    return mixed(base, tint, 0.45);
}

} // namespace report
