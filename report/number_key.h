#pragma once

// Numbers as people and spreadsheets write them, read for sorting.
//
//   numberShape(u"1,234.50").marks;                  // Point: the comma groups thousands
//   numberShape(u"1,234").marks;                     // Point | Comma: either reading works
//   numberKey(u"(1.234,50 €)", DecimalMark::Comma);  // -1234.5
//   numberKey(u"2.5E+3");                            // 2500
//
// A number has an optional sign or accounting parentheses, digits with
// thousands grouped by the character that is not the decimal mark, an
// optional fraction and exponent, and at most one currency sign ($ € £ ¥),
// three-letter currency code (EUR) or '%', before or after. Which mark is the
// decimal one is the column's choice (column_kind.h): a value only says under
// which marks it reads at all. Spaces around the value and its parts are
// allowed.

#include <QStringView>

#include <cstdint>
#include <optional>

namespace report {

/// The character that starts a number's fraction; the other one groups thousands.
enum class DecimalMark : std::uint8_t { Point = 1, Comma = 2 };

/// How a text reads as a number, apart from its value.
struct NumberShape {
    unsigned marks = 0; ///< the DecimalMark bits under which it reads; 0 when it is no number
    QStringView prefix; ///< the currency before the digits, or empty
    QStringView suffix; ///< the currency or '%' after them, or empty
};

[[nodiscard]] NumberShape numberShape(QStringView text);
/// The value of `text` read with `mark` as its decimal mark, or nothing when it is no number.
[[nodiscard]] std::optional<double> numberKey(QStringView text, DecimalMark mark = DecimalMark::Point);

} // namespace report
