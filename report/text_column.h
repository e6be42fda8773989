#pragma once

// The texts of one item index across all records, stored end to end.
//
//   TextColumn column;
//   TextSpan span = column.append(u"Hollick, Brandt");
//   column.view(span);     // a QStringView into the storage
//   column.string(span);   // a QString over the same memory, no copy
//
// Texts go into chunks of fixed size that are never moved or reallocated, so
// a QString handed out can share its chunk: it holds a reference to the
// chunk's data block and keeps it alive after the column is gone. A chunk is
// only ever appended to beyond the texts already in it, so what a string
// sees never changes; writing to such a string detaches it like any shared
// QString. Each text is followed by a '\0', as QString's own data is.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace report {

/// Where a text lies in its column: 32-bit, so a record's item costs 8 bytes
/// besides its text.
struct TextSpan {
    std::uint32_t start = 0; // chunk index << kChunkBits | offset in the chunk
    std::uint32_t length = 0;
};

class TextColumn {
public:
    /// Offsets within a chunk take the low bits of TextSpan::start.
    static constexpr int kChunkBits = 16;

    /// Appends `text` and returns where it went. Raises std::length_error
    /// when the column would exceed 2^16 chunks (about 4 billion UTF-16 units).
    TextSpan append(QStringView text);

    [[nodiscard]] QStringView view(TextSpan span) const
    {
        return { m_chunks[span.start >> kChunkBits].data() + (span.start & kOffsetMask), span.length };
    }
    /// The text as a QString sharing the chunk; valid for as long as it is held.
    [[nodiscard]] QString string(TextSpan span) const
    {
        if (span.length == 0)
            return QStringLiteral("");
        // Sharing the block is what the string's reference is for, so taking
        // it from a const column is sound.
        auto& chunk = const_cast<QArrayDataPointer<char16_t>&>(m_chunks[span.start >> kChunkBits]);
        chunk.d_ptr()->ref();
        return QString(QArrayDataPointer<char16_t>(chunk.d_ptr(), chunk.data() + (span.start & kOffsetMask), span.length));
    }

    /// Bytes allocated for the texts, for memory accounting.
    [[nodiscard]] std::size_t allocatedBytes() const;

private:
    static constexpr std::uint32_t kOffsetMask = (1u << kChunkBits) - 1;
    static constexpr qsizetype kChunkUnits = qsizetype { 1 } << kChunkBits;

    void startChunk(qsizetype units);

    std::vector<QArrayDataPointer<char16_t>> m_chunks;
    qsizetype m_used = 0; // units used in the last chunk
    qsizetype m_capacity = 0; // units in the last chunk
};

} // namespace report
