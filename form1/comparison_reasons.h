#pragma once

// Why the two methods part on one record, in plain words, each reason
// derived from the two rules applied to that record through the contract:
//
//   "found in Age, not in Name"
//   "`?` is any one character to Custom Code and a plain `?` to FilterText"
//   "hidden since Reset by the earlier text `x`"
//   "'ß' upper-cases to 'SS' for Custom Code and folds to 'ß' for FilterText"
//   "the grid's FilterText `e` is still in force"

#include "automation/dispatch.h"
#include "form1/comparison_run.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace form1 {

/// A text Custom Code filtered with since the last Reset, and its column.
struct Narrowing {
    QString text;
    std::int16_t column = 0;
    friend bool operator==(const Narrowing&, const Narrowing&) = default;
};

/// What the window stands at: the text typed and the state the grid is in.
struct FilterContext {
    QString text; // in the filter box
    std::int16_t column = 0; // Custom Code's, chosen in the list
    QStringList captions; // by item index
    QString gridFilter; // the grid's FilterText, in force under both methods
    std::vector<Narrowing> narrowings; // since the last Reset, oldest first

    [[nodiscard]] QString captionOf(std::int32_t item) const;
};

/// Why `verdict`'s methods part on `record` (an object of the grid).
[[nodiscard]] QStringList reasonsFor(
    automation::Dispatch& record, const Verdict& verdict, const FilterContext& context);

/// Which method shows the record and which hides it, in words.
[[nodiscard]] QString verdictWords(const Verdict& verdict);
/// What has narrowed Custom Code as the window stands: the texts since Reset
/// and the grid's FilterText in force.
[[nodiscard]] QString narrowedBy(const FilterContext& context);

/// What keeps `record` out of the grid's rows now, in words.
[[nodiscard]] QString whatHides(automation::Dispatch& record, const FilterContext& context);

/// The record's values, one for each caption, as text.
[[nodiscard]] QStringList valuesOf(automation::Dispatch& record, const FilterContext& context);

/// Whether Custom Code's rule keeps `record` for `narrowing`: a null value
/// is kept, and so is any record when the pattern is invalid, which hides nothing.
[[nodiscard]] bool customKeeps(automation::Dispatch& record, const Narrowing& narrowing);

} // namespace form1
