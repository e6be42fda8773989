#pragma once

// The report grid: the late-bound object behind `wndReportControlFiles`.
//
//   RefPtr<ReportGrid> grid = makeReportGrid();
//   RefPtr<Dispatch> columns = getObject(*grid, contract::grid::kColumns, contract::kIidColumns);
//   call(*columns, contract::columns::kAdd, {std::int32_t{0}, u"Name"_s, std::int32_t{250}, Boolean::True});
//   put(*grid, contract::grid::kFilterText, u"an"_s);
//   call(*grid, contract::grid::kRebuildRows);
//
// Objects and members are those of report/contract.h. Every object a member
// returns is a new reference to a handle over the grid's shared model and
// answers its interface id. Columns is the grid's own object, made with the
// grid and handed out again at every get, since a filter walk asks for it on
// every row; every other get makes a new handle. Collections enumerate in
// order through kDispIdNewEnum.
//
// Filter rule. At RebuildRows a record gets a row when its Visible is True
// and the text of any one of its items contains FilterText as a plain
// substring, ignoring case by simple Unicode case folding (as Qt's
// Qt::CaseInsensitive search does; see text_filter.h); no character is a
// wildcard, so "?" matches only a question mark. An empty FilterText selects
// every visible record. Items that are not strings are compared by their text;
// null and empty items hold no text. Rows keep record order.
//
// Column widths are relative weights: each shown column gets the share
// width / (sum of the shown columns' widths) of the view's width, kept on
// every resize. Three columns of 250 share it equally. A weight of 250 also
// stands for about eight characters: where the shown columns' weights ask
// for more than the view's width, each gets that much and the view scrolls
// sideways. No column is narrower than about eight characters, or than its
// caption where that is shorter.
//
// Columns.Add(item index, caption, width, flag): the flag is Visible, False
// adds a hidden column. An item index that no record has yet shows empty; a
// negative index or width raises 380.
//
// Records.Add appends an empty, visible record. A record's AddItem (by name,
// or id kAddItem below) stores the value it is given as it is, any kind but an
// object (13).
//
// Counts, each a get returning a 32-bit integer and costing O(1), so that a
// status line can read them after every event without walking anything:
// Records.Count (1) every record, Records.HiddenCount (3) the records whose
// Visible is False, and Rows.Count (1) the displayed rows.
//
// Item member 5 is the item's Mark, a 16-bit integer, get and put. -1 (the
// initial value) is no mark; 0 and above tint the item's cell with one of
// eight background colours, mark modulo 8 (0 yellow, 1 green, 2 blue, 3 rose,
// 4 orange, 5 violet, 6 teal, 7 grey). Like Visible, a change shows from the
// next RebuildRows. Putting -1 on item 0 of every record, as the window's
// Reset does, clears the tints of the first column.
//
// Member 17 ends loading. Until it is called the settings are only stored;
// it applies them all to the view at once, and every setting put after it is
// applied at once. Calling it again applies them again.
//
// Settings, all get and put; colours are 0x00BBGGRR (low 24 bits used):
//   Appearance  7   Int32    horizontal cell padding in pixels (negative as 0);
//                            kept and read back, while the text keeps the
//                            style's own margin, as the grid has always drawn it
//   Appearance 18   Int32    background colour of the cells
//   Appearance 38   Boolean  alternate row shading
//   Appearance 51   Boolean  show grid lines
//   Appearance 53   Int32    vertical cell padding in pixels (negative as 0),
//                            shown as the rows' height
//   Appearance 54   Int32    grid line colour
//   grid 11         Boolean  column header visible
//   grid 27         Boolean  columns may be reordered by dragging their headers
//   grid 29         Boolean  clicking selects the whole row rather than one cell
//   grid 70         Boolean  row numbers shown at the left
//   grid 71         Boolean  a plain click adds a row or cell to the selection or
//                            takes it away; without it, Shift and Ctrl do
//                            (several may be selected either way)
// FilterText (33) is a string, get and put, used at the next RebuildRows.
//
// For the window's comparison (contract.h, members 80 to 84 and record 20):
// the records holding a text and the visible ones as record bitmaps, a
// record's current row, and a marker object the view asks what to mark in
// the cells it paints and why a row is shown, in its tool tip. None of them
// changes a record, the rows or FilterText.

#include "automation/dispatch.h"
#include "report/report_model.h"

namespace report {

/// The id the grid gives the record member AddItem, which callers reach by name.
inline constexpr automation::DispId kAddItem = 12;

class ReportGrid final : public automation::Dispatch {
public:
    automation::Variant invoke(
        automation::DispId id, automation::InvokeKind kind, automation::Arguments args) override;
    [[nodiscard]] automation::DispId idOfName(QStringView name) const override;

    /// The shared model the grid's handles and its view read.
    [[nodiscard]] const automation::RefPtr<ReportModel>& model() const { return m_model; }

private:
    friend automation::RefPtr<ReportGrid> makeReportGrid();
    ReportGrid();
    ~ReportGrid() override = default;

    automation::Variant getObject(automation::InvokeKind kind, automation::Arguments args,
        automation::RefPtr<automation::Dispatch> (*make)(automation::RefPtr<ReportModel>));
    automation::Variant columns(automation::InvokeKind kind, automation::Arguments args);
    automation::Variant rebuildRows(automation::InvokeKind kind, automation::Arguments args);
    automation::Variant finishLoading(automation::InvokeKind kind, automation::Arguments args);
    automation::Variant filterText(automation::InvokeKind kind, automation::Arguments args);
    automation::Variant recordsHolding(automation::InvokeKind kind, automation::Arguments args);
    automation::Variant visibleRecords(automation::InvokeKind kind, automation::Arguments args);
    automation::Variant showRecord(automation::InvokeKind kind, automation::Arguments args);
    automation::Variant matchMarker(automation::InvokeKind kind, automation::Arguments args);
    automation::Variant setting(
        bool GridSettings::*field, automation::InvokeKind kind, automation::Arguments args);

    automation::RefPtr<ReportModel> m_model;
    automation::RefPtr<automation::Dispatch> m_columns;
};

/// A new, empty grid: no columns, no records, default settings. Returns a new reference.
[[nodiscard]] automation::RefPtr<ReportGrid> makeReportGrid();

} // namespace report
