#pragma once

// The texts of a sort too long to widen or key whole, such as a value of a
// hundred megabytes: they are left out of the keyed sort, compared in place
// by their whole text, each comparison reading only as far as decides it,
// and then put among the rows the keyed sort ordered, where a sort of every
// text by its key would have put them.
//
//   const std::unique_ptr<WholeTextOrder> by = WholeTextOrder::open(allAscii ? table : nullptr);
//   sortRows(shortRows, shortTexts, type, order, stop, by->textPath());
//   placeLongRows(shortRows, placed, longRows, textOf, *by, order, check);

#include "report/ascii_collation.h"
#include "report/icu_collator.h"
#include "report/row_order.h"
#include "report/stop_check.h"

#include <QLatin1StringView>
#include <QList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace report {

/// From this many units up, a sort's text is long.
inline constexpr qsizetype kLongSortText = qsizetype { 1 } << 16;

/// A text in place, in either form.
using SortText = std::variant<QLatin1StringView, QStringView>;

/// Compares whole texts as their keys in a sort would compare: by the ASCII
/// table where every text of the sort is ASCII, else by ICU's collator,
/// reading the texts in place, a unit at a time, as far as decides it.
class WholeTextOrder {
public:
    /// Compares by `ascii` where given, else by ICU's collator; null where
    /// ICU cannot open one.
    [[nodiscard]] static std::unique_ptr<WholeTextOrder> open(const AsciiCollation* ascii);

    /// <0, 0 or >0, as the keys of `a` and `b` compare.
    [[nodiscard]] int compare(const SortText& a, const SortText& b) const;
    /// The path sortRows() must take for the other texts to be ordered alike.
    [[nodiscard]] TextPath textPath() const { return m_ascii ? TextPath::Any : TextPath::Collator; }

private:
    WholeTextOrder() = default;

    const AsciiCollation* m_ascii = nullptr;
    Collator m_collator;
};

/// Puts `longRows`, records whose texts are long, among `sorted`, which
/// sortRows() ordered by the same order as `by`, its first `placed` rows
/// those not empty; afterwards `sorted` is in the order sortRows() would
/// have given all of them, ties in record order. `textOf` gives a record's
/// text. Raises SortStopped where `check` says so, `sorted` as it was.
void placeLongRows(QList<std::int32_t>& sorted, qsizetype placed, std::vector<std::int32_t> longRows,
    const std::function<SortText(std::int32_t)>& textOf, const WholeTextOrder& by, Qt::SortOrder order,
    StopCheck& check);

} // namespace report
