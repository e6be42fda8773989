#pragma once

// Rows of text from outside the window, handed on a block at a time.
//
//   RowBlock block(3);
//   block.append({u"Hollick, Brandt"_s, u"40"_s, u"19-10-1968"_s});
//   block.fieldView(0, 1);        // u"40", a view into the block
//
// A reader calls its sink's header() once with the column captions, then
// rows() with each block, and stops when rows() returns false.
//
// The fields' characters lie one after another in a single buffer, so a
// block costs two allocations however many fields it holds, and the thread
// that takes it frees two.

#include "data/field_end_list.h"
#include "data/long_field.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace data {

/// Rows that all have `width` fields, stored one after another.
struct RowBlock {
    RowBlock() = default;
    explicit RowBlock(qsizetype columns)
        : width(columns)
    {
    }

    [[nodiscard]] qsizetype rowCount() const { return width > 0 ? qsizetype(ends.size()) / width : 0; }
    /// The text of a field, valid while the block lives and is not appended
    /// to; empty for a long field, whose text longField() gives.
    [[nodiscard]] QStringView fieldView(qsizetype row, qsizetype column) const
    {
        const std::size_t index = std::size_t(row * width + column);
        const std::uint32_t begin = index == 0 ? 0 : ends[index - 1];
        return QStringView(text).sliced(begin, ends[index] - begin);
    }
    /// The text of a field, long or not.
    [[nodiscard]] QString field(qsizetype row, qsizetype column) const
    {
        if (const LongField* held = longField(row, column))
            return held->first();
        return fieldView(row, column).toString();
    }
    /// The field as a long field, or null when its text is in `text`.
    [[nodiscard]] const LongField* longField(qsizetype row, qsizetype column) const
    {
        if (longFields.empty())
            return nullptr;
        const std::size_t index = std::size_t(row * width + column);
        const auto at = std::lower_bound(longFields.begin(), longFields.end(), index,
            [](const LongField& held, std::size_t field) { return held.field < field; });
        return at != longFields.end() && at->field == index ? &*at : nullptr;
    }
    /// Appends one field of Latin-1 `bytes` as a long field.
    void appendLongField(QByteArrayView latin1)
    {
        QByteArray bytes = LongField::latin1Room(latin1.size());
        std::copy(latin1.begin(), latin1.end(), bytes.data() + LongField::kFront);
        appendLongField(LongField { 0, std::move(bytes), {} });
    }
    /// Appends one field of the row being built as the long field `held`,
    /// whatever field it says it is.
    void appendLongField(LongField held)
    {
        endField();
        held.field = ends.size() - 1;
        longBytes += held.isLatin1() ? held.text().size() : 2 * held.wideText().size();
        longFields.push_back(std::move(held));
    }

    /// Appends one field of the row being built.
    void appendField(QStringView field)
    {
        std::copy(field.utf16(), field.utf16() + field.size(), room(field.size()));
        endField(field.size());
    }
    /// Room for a field of up to `units` units, written in place after the
    /// fields so far; endField() then says how many were written.
    [[nodiscard]] char16_t* room(qsizetype units)
    {
        const qsizetype used = usedUnits();
        if (text.size() - used < units)
            grow(used + units);
        return reinterpret_cast<char16_t*>(text.data()) + used;
    }
    /// Ends a field of the `units` units written at room(). Raises
    /// std::length_error when the block's text would grow past `textLimit`,
    /// which its field ends could not count; the fields before stay.
    void endField(qsizetype units = 0)
    {
        const qsizetype end = usedUnits() + units;
        if (end > textLimit)
            throw std::length_error("a record is longer than " + std::to_string(textLimit) + " characters");
        ends.push_back(std::uint32_t(end));
    }
    /// The units the fields take in `text`, which may have room after them
    /// while the block is being built.
    [[nodiscard]] qsizetype usedUnits() const { return ends.empty() ? 0 : qsizetype(ends.back()); }
    /// Appends one row; `row` must hold `width` fields.
    void append(std::initializer_list<QString> row)
    {
        for (const QString& field : row)
            appendField(field);
    }
    /// Makes room for `rows` rows of about `charsPerRow` characters.
    void reserve(qsizetype rows, qsizetype charsPerRow)
    {
        ends.reserve(std::size_t(rows * width));
        text.reserve(rows * charsPerRow);
        text.resize(text.capacity());
    }

    /// Makes `text` hold at least `units` units, keeping those used; the
    /// size at least doubles, so that appending a field costs no copy as a rule.
    void grow(qsizetype units) { text.resize(std::max({ units, 2 * text.size(), qsizetype { 64 } })); }

    /// The most text a block holds: its field ends are 32-bit. Tests lower it.
    static constexpr qsizetype kMaxTextUnits = std::numeric_limits<std::uint32_t>::max();

    qsizetype width = 0;
    qsizetype textLimit = kMaxTextUnits;
    // Every field's characters, in order, and maybe room for more after them (usedUnits()).
    QString text;
    FieldEndList ends; // where each field ends in `text`
    std::vector<LongField> longFields; // in field order; empty in `text`
    qint64 longBytes = 0; // the bytes of the long fields' text
    // How far the reader had got when it closed the block, in the unit of
    // the total it gave header(): bytes of a file, or records generated.
    qint64 progress = 0;
};

/// Where a reader puts what it reads.
class RowSink {
public:
    virtual ~RowSink() = default;
    /// The column captions, once, before any row; `progressTotal` is the
    /// progress the last block will reach.
    virtual void header(const QStringList& captions, qint64 progressTotal) = 0;
    /// Takes a block of rows. Returning false stops the reader, which then
    /// returns without an error.
    virtual bool rows(RowBlock block) = 0;
    /// Whether a reader may hand over long fields (LongField) rather than
    /// widening them into a block's text.
    [[nodiscard]] virtual bool takesLongFields() const { return false; }
    /// Asked between reads and inside long records: true stops the reader
    /// as rows() returning false does, however long the record it is in.
    [[nodiscard]] virtual bool stopRequested() const { return false; }
    /// How far the reader has got, in the unit of the total header() gave,
    /// told after each read whether or not a row has ended since.
    virtual void advanced(qint64 progress) { (void)progress; }
};

/// How many rows a reader puts in one block: enough to keep the per-block
/// cost small, few enough that the window can take one block per turn of
/// its event loop and stay responsive.
inline constexpr qsizetype kBlockRows = 4096;
/// A block is also closed once its text reaches this many UTF-16 units, so
/// that long rows do not gather into blocks of hundreds of megabytes.
inline constexpr qsizetype kBlockUnits = qsizetype { 1 } << 22;

} // namespace data
