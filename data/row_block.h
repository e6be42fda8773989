#pragma once

// Rows of text from outside the window, handed on a block at a time.
//
//   RowBlock block(3);
//   block.append({u"Hollick, Brandt"_s, u"40"_s, u"19-10-1968"_s});
//   block.field(0, 1);            // "40"
//
// A reader calls its sink's header() once with the column captions, then
// rows() with each block, and stops when rows() returns false.

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

namespace data {

/// Rows that all have `width` fields, stored one after another.
struct RowBlock {
    RowBlock() = default;
    explicit RowBlock(qsizetype columns)
        : width(columns)
    {
    }

    [[nodiscard]] qsizetype rowCount() const { return width > 0 ? qsizetype(fields.size()) / width : 0; }
    [[nodiscard]] const QString& field(qsizetype row, qsizetype column) const
    {
        return fields[std::size_t(row * width + column)];
    }
    /// Appends one row; `row` must hold `width` fields.
    void append(std::initializer_list<QString> row) { fields.insert(fields.end(), row); }

    qsizetype width = 0;
    std::vector<QString> fields;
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
};

/// How many rows a reader puts in one block: enough to keep the per-block
/// cost small, few enough that the window can take one block per turn of
/// its event loop and stay responsive.
inline constexpr qsizetype kBlockRows = 4096;

} // namespace data
