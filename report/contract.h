#pragma once

// What a caller knows of the report grid: the dispatch ids of its members and
// the interface ids of the objects it hands out. Any grid that answers these
// ids the same way can take this one's place.

#include "automation/dispatch.h"

#include <QString>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace report::contract {

using automation::DispId;
using automation::InterfaceId;

// The class name under which a window's design data asks for the grid.
inline constexpr char16_t kClassName[] = u"ReportGrid.ReportControl";

namespace grid {
inline constexpr DispId kColumns = 13; // get
inline constexpr DispId kRecords = 14; // get
inline constexpr DispId kRebuildRows = 15; // method
inline constexpr DispId kAppearance = 16; // get
inline constexpr DispId kLoaded = 17; // method, called once after loading
inline constexpr DispId kRows = 18; // get
inline constexpr DispId kFilterText = 33; // put string
// Boolean settings, put.
inline constexpr DispId kHeaderVisible = 11; // the column header shows
inline constexpr DispId kColumnsMovable = 27; // headers may be dragged to reorder columns
inline constexpr DispId kFullRowSelection = 29; // a click selects the whole row
inline constexpr DispId kRowNumbersVisible = 70; // row numbers show at the left
inline constexpr DispId kClickTogglesSelection = 71; // a plain click adds or takes away a row
// What the window's comparison asks of the grid and tells it. Sets of
// records come back as a record bitmap: a string whose UTF-16 unit r / 16
// holds record r in bit r % 16, one bit a record, plain data that any thread
// may read.
// Method (string) -> record bitmap: the records holding the text by FilterText's rule, hidden ones too.
inline constexpr DispId kRecordsHolding = 80;
inline constexpr DispId kVisibleRecords = 81; // get, record bitmap: records whose Visible is True
inline constexpr DispId kShowRecord = 82; // method (record index) -> boolean: shown, and now the current row
inline constexpr DispId kCurrentRecord = 83; // get, 32-bit integer: the current row's record, -1 for none
inline constexpr DispId kMatchMarker = 84; // put object (a marker below) or empty: what the view marks
} // namespace grid

namespace appearance {
// 32-bit integer settings, put.
inline constexpr DispId kCellPaddingX = 7; // pixels
inline constexpr DispId kBackgroundColor = 18; // 0x00BBGGRR
inline constexpr DispId kCellPaddingY = 53; // pixels
inline constexpr DispId kGridLineColor = 54; // 0x00BBGGRR
// Boolean settings, put.
inline constexpr DispId kAlternateRowShading = 38;
inline constexpr DispId kShowGridLines = 51;
} // namespace appearance

namespace columns {
inline constexpr DispId kCount = 1; // get, 32-bit integer
inline constexpr DispId kAdd = 2; // (item index, caption, width, flag) -> column
} // namespace columns

namespace column {
inline constexpr DispId kCaption = 1; // get, string
} // namespace column

namespace records {
inline constexpr DispId kCount = 1; // get, 32-bit integer: every record, hidden ones too
inline constexpr DispId kAdd = 2; // () -> new empty record
inline constexpr DispId kHiddenCount = 3; // get, 32-bit integer: records whose Visible is False
inline constexpr DispId kRecord = 4; // (record index) -> record, 9 out of range
// Method (width, text, field ends, [field, value]...) -> 32-bit integer:
// appends the records of a block at once, each as Add and then AddItem with
// each of its `width` fields, a string, would make it; answered by a Records
// that implements kIidRecordBlocks. The text is the fields' characters one
// after another, and may have more after them; the field ends are FieldEnds
// units. Any pairs after them give a field, counted across the block, its
// value, a string, in place of its characters in the text: a long value
// goes so, as Latin-1 text the grid may keep without a copy. Returns the
// number of records added; raises 380 for ends or fields that do not fit,
// and adds none of a block that would pass the grid's record limit.
inline constexpr DispId kAddBlock = 5;
// Method (record count): makes room for that many records in all, as a hint
// before a bulk load, so that the grid's storage does not grow, and copy
// what it holds, again and again; answered by a Records that implements
// kIidRecordBlocks. Memory that cannot be had now is asked for as the
// records come; a count below the records held, or past the record limit, asks for none beyond it.
inline constexpr DispId kReserveRecords = 6;
} // namespace records

namespace record {
inline constexpr DispId kItem = automation::kDispIdValue; // (index) -> item, the default member
inline constexpr DispId kVisible = 11; // put boolean
inline constexpr char16_t kAddItem[] = u"AddItem"; // by name: (string) -> item
// Method (string, item index) -> boolean: whether the item holds the text by
// FilterText's rule; item index -1 asks of any item, as FilterText does.
inline constexpr DispId kHoldsText = 20;
} // namespace record

namespace item {
inline constexpr DispId kValue = 3; // get
inline constexpr DispId kMark = 5; // put 16-bit integer
} // namespace item

namespace rows {
inline constexpr DispId kCount = 1; // get, 32-bit integer: the displayed rows
} // namespace rows

// An object the window makes and hands the grid as kMatchMarker; the view
// asks it, while it paints or shows a tool tip, what to mark and why a row is shown.
namespace marker {
inline constexpr DispId kMethod = 1; // get, 16-bit integer: one of MarkMethod
inline constexpr DispId kText = 2; // get, string: the text typed
inline constexpr DispId kItem = 3; // get, 32-bit integer: the item index whose span kSpan gives
inline constexpr DispId kSpan
    = 4; // method (cell text) -> 32-bit integer: start * 65536 + length, -1 for none
inline constexpr DispId kWhy = 5; // method (record) -> string: why the record is shown
enum class MarkMethod : std::int16_t {
    None = 0, // nothing is marked
    EveryOccurrence = 1, // every occurrence of kText in every cell, by FilterText's rule
    Span = 2, // the span kSpan gives, in the cells of item kItem
};
} // namespace marker

// What the grid's widget tells of the user's own doings there, as Qt signals
// that a window connects to by these signatures (QMetaObject::indexOfSignal),
// so that hearing of them makes no call through the grid.
namespace notices {
// After a header click has put the rows in order: the column's caption and
// kind ("numbers"), both empty for the file's order, whether descending, and
// the seconds it took.
inline constexpr char kSorted[] = "sorted(QString,QString,bool,double)";
// After Ctrl+C has put whole rows on the clipboard: how many.
inline constexpr char kRowsCopied[] = "rowsCopied(qlonglong)";
} // namespace notices

// Qt dynamic properties of the grid's widget, which a window sets to choose
// how the view shows what it holds; setting one makes no call through the grid.
namespace view {
// bool: number columns are right-aligned, as spreadsheets show them; their
// kind is read when it is set.
inline constexpr char kAlignNumbersRight[] = "alignNumbersRight";
} // namespace view

namespace row {
inline constexpr DispId kRecord = 1; // get
inline constexpr DispId kIsGroupRow = 3; // get boolean
} // namespace row

// {187BCC77-27BF-4CB1-9ABF-1788D9835223}
inline constexpr InterfaceId kIidColumns { 0x187BCC77, 0x27BF, 0x4CB1, 0x9A, 0xBF, 0x17, 0x88, 0xD9, 0x83,
    0x52, 0x23 };
// {E4BA5027-B4A5-492F-ADA0-56E1B0772A53}
inline constexpr InterfaceId kIidColumn { 0xE4BA5027, 0xB4A5, 0x492F, 0xAD, 0xA0, 0x56, 0xE1, 0xB0, 0x77,
    0x2A, 0x53 };
// {587BCC77-27BF-4CB1-9ABF-1788D9835223}
inline constexpr InterfaceId kIidRecords { 0x587BCC77, 0x27BF, 0x4CB1, 0x9A, 0xBF, 0x17, 0x88, 0xD9, 0x83,
    0x52, 0x23 };
// {8B97BA3A-FE51-4E7E-B3C0-A798DDD174E9}
inline constexpr InterfaceId kIidRecord { 0x8B97BA3A, 0xFE51, 0x4E7E, 0xB3, 0xC0, 0xA7, 0x98, 0xDD, 0xD1,
    0x74, 0xE9 };
// {45989CE5-E015-4F87-885D-DE3326A63BEA}
inline constexpr InterfaceId kIidRecordItem { 0x45989CE5, 0xE015, 0x4F87, 0x88, 0x5D, 0xDE, 0x33, 0x26, 0xA6,
    0x3B, 0xEA };
// {A5989CE5-E015-4F87-885D-DE3326A63BEA}
inline constexpr InterfaceId kIidAppearance { 0xA5989CE5, 0xE015, 0x4F87, 0x88, 0x5D, 0xDE, 0x33, 0x26, 0xA6,
    0x3B, 0xEA };
// {F87BCC77-27BF-4CB1-9ABF-1788D9835223}
inline constexpr InterfaceId kIidRows { 0xF87BCC77, 0x27BF, 0x4CB1, 0x9A, 0xBF, 0x17, 0x88, 0xD9, 0x83, 0x52,
    0x23 };
// {B5989CE5-E015-4F87-885D-DE3326A63BEA}
inline constexpr InterfaceId kIidRow { 0xB5989CE5, 0xE015, 0x4F87, 0x88, 0x5D, 0xDE, 0x33, 0x26, 0xA6, 0x3B,
    0xEA };

// A record bitmap, as kRecordsHolding and kVisibleRecords give it.
class RecordBitmap {
public:
    RecordBitmap() = default;
    explicit RecordBitmap(QString units)
        : m_units(std::move(units))
    {
    }
    /// All `count` records clear.
    [[nodiscard]] static RecordBitmap ofSize(std::size_t count)
    {
        return RecordBitmap(QString(static_cast<qsizetype>((count + 15) / 16), QChar(0)));
    }
    /// All `count` records set.
    [[nodiscard]] static RecordBitmap filled(std::size_t count)
    {
        return RecordBitmap(QString(static_cast<qsizetype>((count + 15) / 16), QChar(0xFFFF)));
    }
    [[nodiscard]] bool has(std::size_t record) const
    {
        const auto unit = static_cast<qsizetype>(record / 16);
        return unit < m_units.size() && (m_units.at(unit).unicode() >> (record % 16) & 1u) != 0;
    }
    void set(std::size_t record)
    {
        QChar& unit = m_units[static_cast<qsizetype>(record / 16)];
        unit = QChar(char16_t(unit.unicode() | 1u << (record % 16)));
    }
    [[nodiscard]] const QString& units() const { return m_units; }

private:
    QString m_units;
};

// Where each field of a block (records::kAddBlock) ends in its text, as a
// string of plain data: field i's end, a 32-bit count of units, lies in
// units 2i (low half) and 2i + 1 (high half). Field i begins where field
// i - 1 ends, the first at 0.
class FieldEnds {
public:
    explicit FieldEnds(QString units)
        : m_units(std::move(units))
    {
    }
    /// The ends `ends[0..count)` as units.
    [[nodiscard]] static FieldEnds of(const std::uint32_t* ends, std::size_t count)
    {
        QString units(static_cast<qsizetype>(2 * count), Qt::Uninitialized);
        char16_t* at = reinterpret_cast<char16_t*>(units.data());
        for (std::size_t i = 0; i < count; ++i) {
            at[2 * i] = char16_t(ends[i] & 0xFFFFu);
            at[2 * i + 1] = char16_t(ends[i] >> 16);
        }
        return FieldEnds(std::move(units));
    }
    [[nodiscard]] std::size_t count() const { return static_cast<std::size_t>(m_units.size() / 2); }
    [[nodiscard]] std::uint32_t at(std::size_t field) const
    {
        return at(reinterpret_cast<const char16_t*>(m_units.constData()), field);
    }
    /// The end of `field` in `units`, the units() of a FieldEnds: for a loop
    /// that keeps them in a local of its own.
    [[nodiscard]] static std::uint32_t at(const char16_t* units, std::size_t field)
    {
        if constexpr (std::endian::native == std::endian::little) {
            // One load where the two halves lie as a 32-bit value does.
            std::uint32_t end = 0;
            std::memcpy(&end, units + 2 * field, sizeof end);
            return end;
        } else {
            return std::uint32_t { units[2 * field] } | std::uint32_t { units[2 * field + 1] } << 16;
        }
    }
    [[nodiscard]] const QString& units() const { return m_units; }

private:
    QString m_units;
};

// A Records that takes whole blocks of records (records::kAddBlock). A
// caller asks for it and, where the grid lacks it, adds each record alone.
// {9D4E2B71-6A3C-4E58-B1F0-2C7A8E5D3B96}
inline constexpr InterfaceId kIidRecordBlocks { 0x9D4E2B71, 0x6A3C, 0x4E58, 0xB1, 0xF0, 0x2C, 0x7A, 0x8E,
    0x5D, 0x3B, 0x96 };

// {3C1F5E2A-8D4B-4F6E-9A17-5B2C0D9E4F31}
inline constexpr InterfaceId kIidMarker { 0x3C1F5E2A, 0x8D4B, 0x4F6E, 0x9A, 0x17, 0x5B, 0x2C, 0x0D, 0x9E,
    0x4F, 0x31 };

} // namespace report::contract
