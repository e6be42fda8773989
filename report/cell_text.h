#pragma once

// What a cell shows of a value, however long: painting a string costs its
// whole length, shaped, so a cell shows only a bounded part of it.
//
//   shownText(u"Hollick, Brandt");      // unchanged
//   shownText(u"first\nsecond");        // "first…"
//   toolTipText(megabyte);              // its first 4,000 characters and "…"
//
// Filters, sorting, copying and saving read the values themselves, never this.

#include <QString>
#include <QStringView>

namespace report {

/// The most of a value a cell shows, and a tool tip.
inline constexpr qsizetype kShownLength = 1000;
inline constexpr qsizetype kToolTipLength = 4000;
/// The longest line of a tool tip, in characters.
inline constexpr qsizetype kToolTipLineLength = 100;

/// Whether a cell shows less than the whole of `value`.
[[nodiscard]] bool isCut(QStringView value);
/// The value's first line, at most kShownLength characters, with "…" after
/// it where it was cut; `value` itself, shared, where nothing was.
[[nodiscard]] QString shownText(const QString& value);
/// At most kToolTipLength characters of the value, line breaks kept, with
/// "…" after them where it was cut, and lines longer than
/// kToolTipLineLength broken into shorter ones.
[[nodiscard]] QString toolTipText(const QString& value);

} // namespace report
