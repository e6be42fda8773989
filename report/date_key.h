#pragma once

// Dates, date-times and times of day as files write them, read for sorting.
//
//   dateShape(u"18.10.1990").orders;                 // DayFirst: dots put the day first
//   dateShape(u"10/18/1990").orders;                 // MonthFirst: no month 18
//   dateShape(u"03/04/2001").orders;                 // DayFirst | MonthFirst
//   dateKey(u"03/04/2001", DateOrder::MonthFirst);   // 4 March 2001, in ms since 1970 UTC
//   dateKey(u"2023-05-01T12:30:00.5+02:00");         // an instant, in ms since 1970 UTC
//   timeKey(u"7:05:30");                             // 25530000 ms after midnight
//
// The forms: dd-mm-yyyy and dd.mm.yyyy, day first; dd/mm/yyyy or mm/dd/yyyy;
// yyyy-mm-dd and yyyy/mm/dd; and ISO 8601 date-times, yyyy-mm-dd, a 'T' or
// a space, hh:mm with optional seconds and fraction, and an optional zone
// (Z, +hh, +hh:mm, +hhmm). A date without a zone counts as UTC. Day and month
// may have one digit; every date must exist on the calendar. Spaces around a
// value are allowed.

#include <QStringView>

#include <cstdint>
#include <optional>

namespace report {

/// Which part of a dd/mm/yyyy-shaped date is the day.
enum class DateOrder : std::uint8_t { DayFirst = 1, MonthFirst = 2 };

/// How a text reads as a date, apart from its value.
struct DateShape {
    unsigned orders = 0; ///< the DateOrder bits under which it is a date; 0 when it is none
    bool slashed = false; ///< whether it has the slashed form whose order a column decides
};

[[nodiscard]] DateShape dateShape(QStringView text);
/// The instant `text` names, in milliseconds since 1970 UTC, reading a
/// slashed date in `order`; nothing when it is no date.
[[nodiscard]] std::optional<std::int64_t> dateKey(QStringView text, DateOrder order = DateOrder::DayFirst);
/// The time of day hh:mm or hh:mm:ss (with an optional fraction) in
/// milliseconds after midnight, or nothing.
[[nodiscard]] std::optional<std::int64_t> timeKey(QStringView text);

} // namespace report
