#pragma once

// What a cell marks of its text, as the window's marker object says
// (contract::marker): every occurrence of the text under FilterText, or the
// span the pattern matched under Custom Code.
//
//   const std::optional<CellMarks> marks = cellMarks(*marker, u"Hollick, Brandt", 0);
//   // under FilterText "an": one span {10, 2}
//
// Spans index the text the cell shows, so a cut cell marks what it shows.

#include "automation/dispatch.h"

#include <QColor>
#include <QPalette>
#include <QStringView>

#include <optional>
#include <vector>

namespace report {

struct MarkSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const MarkSpan&, const MarkSpan&) = default;
};

enum class MarkKind { FilterText, CustomCode };

struct CellMarks {
    MarkKind kind = MarkKind::FilterText;
    std::vector<MarkSpan> spans;
};

/// Every occurrence of `needle` in `text`, left to right and not
/// overlapping, ignoring case as the grid's FilterText does. None for an empty needle.
[[nodiscard]] std::vector<MarkSpan> occurrencesOf(QStringView needle, QStringView text);

/// The spans `marker` asks the cell of item `item` showing `shown` to mark;
/// nothing where it marks none. A marker that fails marks nothing.
[[nodiscard]] std::optional<CellMarks> cellMarks(
    automation::Dispatch& marker, QStringView shown, std::int32_t item);

/// The background of a marked span: a tint of the theme's highlight for
/// FilterText and of its visited-link colour for Custom Code, over `base`,
/// light enough that the theme's text stays readable on it.
[[nodiscard]] QColor markColor(const QPalette& palette, MarkKind kind, const QColor& base);

} // namespace report
