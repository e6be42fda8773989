#pragma once

// What a column holds, as its sort sees it: numbers, dates or text.
//
//   ColumnClassifier kind;
//   kind.take(u"42");  kind.take(u"");  kind.take(u"-3.5");
//   kind.kind();                       // ColumnKind::Number
//   numberKey(u"-3.5");                // -3.5
//   dateKey(u"18-10-1990");            // 19901018
//
// A column is numbers, or dates, only if every value that is not empty reads
// as one; a single other value makes it text. Numbers are integers or
// decimals with an optional sign and '.' for the point; dates are
// dd-mm-yyyy, yyyy-mm-dd or dd/mm/yyyy, and must exist on the calendar.
// Spaces around a value are allowed, as spreadsheets write them.

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace report {

enum class ColumnKind { Text, Number, Date };

/// The value as a number, or nothing when it is not one.
[[nodiscard]] std::optional<double> numberKey(QStringView text);
/// The date as yyyymmdd, or nothing when it is not a date.
[[nodiscard]] std::optional<std::int32_t> dateKey(QStringView text);

/// Looks at a column's values one at a time, so that a column is classified
/// once and records added later are looked at only once more.
class ColumnClassifier {
public:
    void take(QStringView text);
    [[nodiscard]] ColumnKind kind() const;
    /// How many values have been taken.
    [[nodiscard]] std::size_t taken() const { return m_taken; }

private:
    std::size_t m_taken = 0;
    bool m_anyValue = false;
    bool m_numbers = true;
    bool m_dates = true;
};

} // namespace report
