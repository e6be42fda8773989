#pragma once

// What the status line says after each event, from the grid's counts alone.
//
//   StatusLine line;
//   QString text = line.after(event, *grid);
//   // "4 of 6 records shown · Grid FilterText "e" · 0.03 ms"
//   // "2 of 6 records shown · 4 hidden by Custom Code, Reset shows them · 0.05 ms"
//
// The counts are Rows.Count, Records.Count and Records.HiddenCount, each O(1),
// and FilterText: the line never walks the records. After Load it ends in a
// hint on opening a file; after a Click, KeyUp or command, in that handler's
// own duration. A Resize keeps whatever ended the line before, and a notice
// such as "1,000,000 records loaded from people.csv in 1.4 s" stands alone
// until the next event that is not a Resize.

#include "automation/dispatch.h"
#include "forms/form.h"

#include <QString>

#include <chrono>

namespace form1 {

class StatusLine {
public:
    /// The line after `event`, read from `grid`. Raises what the grid raises.
    [[nodiscard]] QString after(const forms::EventReport& event, automation::Dispatch& grid);

    /// "44 of 44 records shown", as the last line read it; empty before the first.
    [[nodiscard]] QString recordCount() const { return m_recordCount; }
    /// "44 of 44 records shown" for `grid` now. Raises what the grid raises.
    [[nodiscard]] static QString recordCountOf(automation::Dispatch& grid);

    /// Makes `notice` the whole line until the next event other than a Resize.
    void setNotice(const QString& notice) { m_notice = notice; }
    /// Keeps the notice through the KeyUp that comes next, or drops that
    /// wish with `Keep::No`: the release of a key whose press set the notice
    /// ends the same action.
    enum class Keep { No, Yes };
    void keepNoticeThroughKeyUp(Keep keep) { m_keepThroughKeyUp = keep == Keep::Yes; }

    /// The hint shown after Load.
    static const QString kOpenHint;

private:
    // What ends the line: the hint, or the last handler's duration.
    QString m_tail;
    QString m_notice;
    bool m_keepThroughKeyUp = false;
    QString m_recordCount;
};

/// `count` with thousands separators: "1,000,000".
[[nodiscard]] QString formatCount(qint64 count);
/// `count` records, as a sentence names them: "1 record", "1,000,000 records".
[[nodiscard]] QString formatRecords(qint64 count);
/// A duration as the status line shows it: "0.03 ms", "12.4 ms", "153 ms", "1.4 s".
[[nodiscard]] QString formatDuration(std::chrono::nanoseconds duration);

} // namespace form1
