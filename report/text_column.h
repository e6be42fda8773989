#pragma once

// The texts of one item index across all records, stored end to end.
//
//   TextColumn column;
//   TextStart at = column.append(u"Hollick, Brandt");
//   column.visit(at, [](auto text) { ... });   // a QLatin1StringView or QStringView into the storage
//   column.string(at);   // a QString of the text
//   column.text(at);     // the text as a SharedText, counted without atomics
//
// A text that is all Latin-1, as most are, is kept a byte a unit, at half
// the size and with half the bytes for a scan to read; any other goes in
// UTF-16. Each form has chunks of its own, so a column may mix them and no
// chunk is left part empty when the form changes from one text to the next.
// A column's first chunk of each form is small and each next one twice the
// size, up to a fixed size, so that a column of a few short texts costs a
// few hundred bytes, not a whole chunk: a file of a million columns and one
// record is a million small blocks. Chunks are never moved or reallocated, so a text handed
// out can share its chunk: it holds a reference to the chunk and keeps it
// alive after the column is gone. A chunk is only ever appended to beyond the
// texts already in it, so what a string sees never changes; writing to such
// a string detaches it like any shared QString. Each text is preceded by its
// length, so that a record needs only the 32-bit start of its text; a UTF-16
// text is followed by a '\0', as QString's own data is, so that a QString may
// share it. Each Latin-1 chunk is followed by automation::kLatin1ReadAhead
// bytes, and its memory is zeroed ahead of its texts, so that a scan may read
// past a text's end.

#include "automation/shared_text.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace report {

/// Where a text lies in its column: chunk index << kChunkBits | offset in the chunk.
using TextStart = std::uint32_t;

class TextColumn {
    // The text at `start` in a chunk whose memory is `bytes`; first, as the
    // inline members below deduce their types from it.
    template <typename Visit>
    static decltype(auto) visitIn(const void* bytes, bool latin1, TextStart start, Visit&& visit)
    {
        const std::uint32_t offset = start & kOffsetMask;
        if (latin1) {
            const auto* at = reinterpret_cast<const unsigned char*>(bytes) + offset;
            const qsizetype length = lengthAt(at);
            return visit(QLatin1StringView(reinterpret_cast<const char*>(textOf(at)), length));
        }
        const char16_t* at = reinterpret_cast<const char16_t*>(bytes) + offset;
        const qsizetype length = lengthAt(at);
        return visit(QStringView(textOf(at), length));
    }

public:
    TextColumn() = default;
    /// Lets a chunk of many megabytes that no one else holds go on a thread
    /// of its own (threads::releaseInBackground()), so that freeing it costs
    /// the caller, the GUI thread as a rule, nothing.
    ~TextColumn();
    TextColumn(TextColumn&&) noexcept = default;
    TextColumn& operator=(TextColumn&&) noexcept = default;
    TextColumn(const TextColumn&) = default;
    TextColumn& operator=(const TextColumn&) = default;

    /// Offsets within a chunk take the low bits of a TextStart.
    static constexpr int kChunkBits = 16;
    /// Starts from here up are never handed out, so that callers may use them as marks.
    static constexpr TextStart kFirstUnusedStart = TextStart { 0xFFFF } << kChunkBits;

    /// Appends `text` and returns where it went. Raises std::length_error
    /// when the column would exceed 2^16 - 1 chunks (some 4 billion bytes).
    TextStart append(QStringView text);

    /// Stores `text` as append() would. A Latin-1 text alone in a block made
    /// by TextBlock::adoptLatin1(), with room for its length before it and
    /// automation::kLatin1ReadAhead zero bytes after it, becomes a chunk of
    /// its own without a copy, however long it is; so does a UTF-16 text
    /// alone in a block made by TextBlock::adoptUtf16(), with room for its
    /// length before it.
    TextStart appendShared(const automation::SharedText& text);

    /// Calls `visit` with the text, as a QLatin1StringView or a QStringView
    /// into the storage, and returns what it returns.
    template <typename Visit> decltype(auto) visit(TextStart start, Visit&& visit) const
    {
        const Chunk& chunk = chunkOf(start);
        return visitIn(chunk.bytes, chunk.latin1, start, visit);
    }
    /// The text as a QString: sharing the chunk's UTF-16, valid for as long
    /// as it is held, or widened from Latin-1, then only its first `most` units.
    [[nodiscard]] QString string(
        TextStart start, qsizetype most = std::numeric_limits<qsizetype>::max()) const;
    /// The text sharing the chunk through the chunk's own count, which costs
    /// no atomic operation; valid for as long as it is held. Latin-1 text is
    /// widened only when the SharedText is asked for UTF-16. Inline, as a
    /// filter walk asks for one per row.
    [[nodiscard]] automation::SharedText text(TextStart start) const
    {
        const Chunk& chunk = chunkOf(start);
        auto block = automation::RefPtr<const automation::TextBlock>::retain(chunk.block.get());
        return visit(start, [&](auto text) {
            if constexpr (std::is_same_v<decltype(text), QLatin1StringView>)
                return automation::SharedText::latin1(std::move(block), text.data(), text.size());
            else
                return automation::SharedText(std::move(block), text.utf16(), text.size());
        });
    }

    /// Bytes allocated for the texts, for memory accounting.
    [[nodiscard]] std::size_t allocatedBytes() const;

    /// Where the chunks lie, as plain pointers, for a reader on another
    /// thread: the texts there never move or change while the column lives,
    /// and reading them through the map touches nothing counted. It knows
    /// the chunks made before it only.
    class ChunkMap {
    public:
        /// As TextColumn::visit(), for a text stored before the map was made.
        template <typename Visit> decltype(auto) visit(TextStart start, Visit&& visit) const
        {
            const Place& place = m_places[start >> kChunkBits];
            return visitIn(place.bytes, place.latin1, start, visit);
        }

    private:
        friend class TextColumn;
        struct Place {
            const void* bytes;
            bool latin1;
        };
        std::vector<Place> m_places;
    };
    [[nodiscard]] ChunkMap chunkMap() const;

private:
    static constexpr std::uint32_t kOffsetMask = (1u << kChunkBits) - 1;
    // Units in a chunk of either form: bytes for Latin-1, UTF-16 units else.
    static constexpr qsizetype kChunkUnits = qsizetype { 1 } << kChunkBits;
    static constexpr qsizetype kFirstChunkUnits = 64;

    struct Chunk {
        const void* bytes; // the block's memory, read without going through the block
        bool latin1;
        automation::RefPtr<automation::TextBlock> block;
    };
    // The chunk each form appends to now, and how far it is filled.
    struct OpenChunk {
        std::size_t index = SIZE_MAX;
        qsizetype used = 0;
        qsizetype capacity = 0;
        qsizetype nextCapacity = kFirstChunkUnits; // twice the last chunk, up to kChunkUnits
    };

    // A length below the unit's largest value takes one unit before its text;
    // from there up, that value and then four bytes hold the length.
    template <typename Unit> static constexpr Unit kLongLength = Unit(~Unit(0));
    template <typename Unit> static constexpr qsizetype kLongHeader = 1 + 4 / qsizetype(sizeof(Unit));
    template <typename Unit> [[nodiscard]] static qsizetype lengthAt(const Unit* at)
    {
        if (at[0] != kLongLength<Unit>)
            return at[0];
        std::uint32_t length = 0;
        std::memcpy(&length, at + 1, sizeof length);
        return length;
    }
    template <typename Unit> [[nodiscard]] static const Unit* textOf(const Unit* at)
    {
        return at + (at[0] != kLongLength<Unit> ? 1 : kLongHeader<Unit>);
    }
    template <typename Unit> [[nodiscard]] static qsizetype headerOf(qsizetype length)
    {
        return length < kLongLength<Unit> ? 1 : kLongHeader<Unit>;
    }
    template <typename Unit> static Unit* writeHeader(Unit* at, qsizetype length)
    {
        if (headerOf<Unit>(length) == 1) {
            at[0] = static_cast<Unit>(length);
            return at + 1;
        }
        at[0] = kLongLength<Unit>;
        const auto value = static_cast<std::uint32_t>(length);
        std::memcpy(at + 1, &value, sizeof value);
        return at + kLongHeader<Unit>;
    }

    [[nodiscard]] const Chunk& chunkOf(TextStart start) const { return m_chunks[start >> kChunkBits]; }
    /// Room for `units` more units of the form, at the returned start.
    TextStart reserve(bool latin1, qsizetype units)
    {
        OpenChunk& open = m_open[latin1 ? 1 : 0];
        if (open.index == SIZE_MAX || open.used + units > open.capacity)
            openChunk(latin1, units);
        const TextStart start
            = static_cast<TextStart>(open.index << kChunkBits) | static_cast<TextStart>(open.used);
        open.used += units;
        return start;
    }
    /// Makes a new chunk of the form the one it appends to, with room for
    /// `units` at least; a Latin-1 chunk's memory is zeroed unless the caller
    /// zeroes it before anyone reads it.
    enum class Zeroed { Now, ByCaller };
    void openChunk(bool latin1, qsizetype units, Zeroed zeroed = Zeroed::Now);
    friend class Latin1Placement;
    /// Raises std::length_error when no more chunks can be told apart.
    void expectRoomForChunk() const;
    /// Where `text` would lie as a chunk of its own, its length before it; null when it cannot.
    [[nodiscard]] static void* adoptableFront(const automation::SharedText& text);

    std::vector<Chunk> m_chunks;
    std::array<OpenChunk, 2> m_open; // UTF-16, Latin-1
};

} // namespace report
