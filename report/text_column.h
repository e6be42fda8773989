#pragma once

// The texts of one item index across all records, stored end to end.
//
//   TextColumn column;
//   TextSpan span = column.append(u"Hollick, Brandt");
//   column.view(span);     // a QStringView into the storage
//   column.string(span);   // a QString over the same memory, no copy
//   column.text(span);     // the same as a SharedText, counted without atomics
//
// Texts go into chunks of fixed size that are never moved or reallocated, so
// a text handed out can share its chunk: it holds a reference to the chunk
// and keeps it alive after the column is gone. A chunk is
// only ever appended to beyond the texts already in it, so what a string
// sees never changes; writing to such a string detaches it like any shared
// QString. Each text is followed by a '\0', as QString's own data is.

#include "automation/shared_text.h"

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

    [[nodiscard]] QStringView view(TextSpan span) const { return { at(span), span.length }; }
    /// The text as a QString sharing the chunk; valid for as long as it is held.
    [[nodiscard]] QString string(TextSpan span) const { return chunkOf(span).share(at(span), span.length); }
    /// The text sharing the chunk, as string() does, but through the chunk's
    /// own count, which costs no atomic operation; valid for as long as it is held.
    [[nodiscard]] automation::SharedText text(TextSpan span) const
    {
        return { automation::RefPtr<const automation::TextBlock>::retain(&chunkOf(span)), at(span),
            span.length };
    }

    /// Bytes allocated for the texts, for memory accounting.
    [[nodiscard]] std::size_t allocatedBytes() const;

private:
    static constexpr std::uint32_t kOffsetMask = (1u << kChunkBits) - 1;
    static constexpr qsizetype kChunkUnits = qsizetype { 1 } << kChunkBits;

    [[nodiscard]] const automation::TextBlock& chunkOf(TextSpan span) const
    {
        return *m_chunks[span.start >> kChunkBits];
    }
    [[nodiscard]] const char16_t* at(TextSpan span) const
    {
        return chunkOf(span).data() + (span.start & kOffsetMask);
    }
    void startChunk(qsizetype units);

    std::vector<automation::RefPtr<automation::TextBlock>> m_chunks;
    qsizetype m_used = 0; // units used in the last chunk
    qsizetype m_capacity = 0; // units in the last chunk
};

} // namespace report
