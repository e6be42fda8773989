#pragma once

// What a column holds, as its sort, its alignment and its header see it:
// numbers, dates, times of day or text, and in which form.
//
//   ColumnClassifier kind;
//   kind.take(u"1.234,50 €");  kind.take(u"NA");  kind.take(u"-3,5 €");
//   kind.type();                       // numbers, decimal comma
//   describe(kind.type());             // "numbers, decimal comma"
//
// A column is numbers, dates or times only if every value that is not
// missing reads as one in the same form: the same decimal mark, the same
// currency or '%', the same order of day and month (number_key.h and
// date_key.h give the forms). A single other value makes it text. Where every
// value reads either way (1,234 or 03/04/2001), the default locale's decimal
// mark and order of day and month decide, and describe() says which for the
// dates. Missing values (isMissingValue()) leave the kind as it is.

#include "report/date_key.h"
#include "report/number_key.h"

#include <QString>
#include <QStringView>

#include <cstddef>

namespace report {

enum class ColumnKind { Text, Number, Date, Time };

/// A kind and the form its values are read in.
struct ColumnType {
    ColumnKind kind = ColumnKind::Text;
    DecimalMark decimalMark = DecimalMark::Point; // for numbers
    DateOrder dateOrder = DateOrder::DayFirst; // for dates written with slashes
    bool slashedDates = false; // whether any date had slashes, so that the order is worth naming
    bool operator==(const ColumnType&) const = default;
};

/// The kind as a plural noun: "numbers", "dates", "times" or "text".
[[nodiscard]] QString kindName(ColumnKind kind);
/// The kind with its form where that matters: "numbers, decimal comma", "dates, month first".
[[nodiscard]] QString describe(const ColumnType& type);

/// Whether `text` stands for a missing value: empty, NA, N/A, n/a, NaN,
/// null, NULL, None, -, ? or ., with any spaces around it.
[[nodiscard]] bool isMissingValue(QStringView text);

/// Looks at a column's values one at a time, so that a column is classified
/// once and records added later are looked at only once more.
class ColumnClassifier {
public:
    void take(QStringView text);
    /// Takes a value known to be text without reading it: one longer than
    /// any number, date or time, which is not widened to be read.
    void takeText();
    /// Values longer than this are text whatever they hold.
    static constexpr qsizetype kLongestKindLength = 4096;
    /// What the values taken so far hold; text when none is present.
    [[nodiscard]] ColumnType type() const;
    /// type().kind, without asking the locale for the form.
    [[nodiscard]] ColumnKind kind() const;
    /// How many values have been taken.
    [[nodiscard]] std::size_t taken() const { return m_taken; }
    /// Whether the values taken make text whatever comes after them, so that
    /// the rest need only be counted (skip()).
    [[nodiscard]] bool isSettled() const { return m_anyValue && m_marks == 0 && m_orders == 0 && !m_times; }
    /// Counts `count` values as taken without looking at them; only once settled.
    void skip(std::size_t count) { m_taken += count; }
    /// Joins what `later` took, from the values that follow this one's, so
    /// that the values of a column can be looked at in slices on several
    /// threads: the result is as if this classifier had taken them all.
    void join(const ColumnClassifier& later);

private:
    void takeNumber(QStringView text);
    void takeDate(QStringView text);

    std::size_t m_taken = 0;
    bool m_anyValue = false;
    // The readings every value so far allows; 0 once one does not read so.
    unsigned m_marks = static_cast<unsigned>(DecimalMark::Point) | static_cast<unsigned>(DecimalMark::Comma);
    unsigned m_orders
        = static_cast<unsigned>(DateOrder::DayFirst) | static_cast<unsigned>(DateOrder::MonthFirst);
    bool m_times = true;
    bool m_slashed = false;
    bool m_affixSeen = false;
    QString m_prefix;
    QString m_suffix;
};

} // namespace report
