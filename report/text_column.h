#pragma once

// The texts of one item index across all records, stored end to end.
//
//   TextColumn column;
//   TextStart at = column.append(u"Hollick, Brandt");
//   column.view(at);     // a QStringView into the storage
//   column.string(at);   // a QString over the same memory, no copy
//   column.text(at);     // the same as a SharedText, counted without atomics
//
// Texts go into chunks of fixed size that are never moved or reallocated, so
// a text handed out can share its chunk: it holds a reference to the chunk
// and keeps it alive after the column is gone. A chunk is
// only ever appended to beyond the texts already in it, so what a string
// sees never changes; writing to such a string detaches it like any shared
// QString. Each text is preceded by its length, so that a record needs only
// the 32-bit start of its text, and followed by a '\0', as QString's own data is.

#include "automation/shared_text.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <cstring>
#include <vector>

namespace report {

/// Where a text lies in its column: chunk index << kChunkBits | offset in the chunk.
using TextStart = std::uint32_t;

class TextColumn {
public:
    /// Offsets within a chunk take the low bits of a TextStart.
    static constexpr int kChunkBits = 16;
    /// Starts from here up are never handed out, so that callers may use them as marks.
    static constexpr TextStart kFirstUnusedStart = TextStart { 0xFFFF } << kChunkBits;

    /// Appends `text` and returns where it went. Raises std::length_error
    /// when the column would exceed 2^16 - 1 chunks (about 4 billion UTF-16 units).
    TextStart append(QStringView text);

    [[nodiscard]] QStringView view(TextStart start) const
    {
        const char16_t* at = unitsAt(start);
        const qsizetype length = lengthAt(at);
        return { textOf(at), length };
    }
    /// The text as a QString sharing the chunk; valid for as long as it is held.
    [[nodiscard]] QString string(TextStart start) const
    {
        const QStringView text = view(start);
        return chunkOf(start).share(text.utf16(), text.size());
    }
    /// The text sharing the chunk, as string() does, but through the chunk's
    /// own count, which costs no atomic operation; valid for as long as it is held.
    [[nodiscard]] automation::SharedText text(TextStart start) const
    {
        const QStringView text = view(start);
        return { automation::RefPtr<const automation::TextBlock>::retain(&chunkOf(start)), text.utf16(),
            text.size() };
    }

    /// Bytes allocated for the texts, for memory accounting.
    [[nodiscard]] std::size_t allocatedBytes() const;

private:
    static constexpr std::uint32_t kOffsetMask = (1u << kChunkBits) - 1;
    static constexpr qsizetype kChunkUnits = qsizetype { 1 } << kChunkBits;
    // A length below this takes one unit before its text; from it up, this
    // unit and then two more hold the length.
    static constexpr char16_t kLongLength = 0xFFFF;

    [[nodiscard]] const automation::TextBlock& chunkOf(TextStart start) const
    {
        return *m_chunks[start >> kChunkBits];
    }
    [[nodiscard]] const char16_t* unitsAt(TextStart start) const
    {
        return chunkOf(start).data() + (start & kOffsetMask);
    }
    [[nodiscard]] static qsizetype lengthAt(const char16_t* at)
    {
        if (at[0] != kLongLength)
            return at[0];
        std::uint32_t length = 0;
        std::memcpy(&length, at + 1, sizeof length);
        return length;
    }
    [[nodiscard]] static const char16_t* textOf(const char16_t* at)
    {
        return at + (at[0] != kLongLength ? 1 : 3);
    }
    void startChunk(qsizetype units);

    std::vector<automation::RefPtr<automation::TextBlock>> m_chunks;
    qsizetype m_used = 0; // units used in the last chunk
    qsizetype m_capacity = 0; // units in the last chunk
};

} // namespace report
