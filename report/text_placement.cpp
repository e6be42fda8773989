#include "report/text_placement.h"

#include "automation/folded_scan.h"
#include "automation/latin1_units.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace report {

namespace {

using Unit = unsigned char;

#if defined(__SSE2__)
// The units a short text may be narrowed from and into at once: reading and
// writing this many beyond its start, where that stays in the block's text
// and in room laid out before the texts that follow it.
constexpr qsizetype kShortUnits = 16;

// Narrows the `size` units at `from`, at most kShortUnits, into `to`, and
// says whether every one was Latin-1; reads and writes kShortUnits units.
bool narrowShort(const char16_t* from, qsizetype size, Unit* to)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(low, high));
    // A unit beyond Latin-1 has a bit in its high byte.
    const __m128i tops = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
    const unsigned beyond = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(tops, _mm_setzero_si128()))) & 0xFFFFu;
    return (beyond & ((1u << size) - 1)) == 0;
}
#endif

// Narrows the `size` units at `from` into `out`, and says whether they were
// Latin-1; may read up to `textEnd` and write up to `roomEnd`.
inline bool narrowText(
    const char16_t* from, qsizetype size, Unit* out, const char16_t* textEnd, const Unit* roomEnd)
{
#if defined(__SSE2__)
    // Most texts are short: narrowed in one step, where reading and writing
    // past them stays in the block's text and in room laid out for the texts after.
    if (size <= kShortUnits && from + kShortUnits <= textEnd && out + kShortUnits <= roomEnd)
        return narrowShort(from, size, out);
#endif
    return automation::narrowLatin1(QStringView(from, size), reinterpret_cast<char*>(out));
}

} // namespace

Latin1Placement::Chunks Latin1Placement::place(TextColumn& column, const ItemTexts& texts)
{
    TextColumn::OpenChunk& open = column.m_open[1];
    Chunks chunks { { open.index, 0, open.used, 0 } };
    try {
        for (std::size_t i = 0; i < texts.records; ++i) {
            const qsizetype length = texts.at(i).size();
            const qsizetype units = TextColumn::headerOf<Unit>(length) + length;
            if (units > TextColumn::kChunkUnits)
                continue;
            if (open.index == SIZE_MAX || open.used + units > open.capacity) {
                chunks.back().end = open.used;
                column.openChunk(true, units, TextColumn::Zeroed::ByCaller);
                chunks.push_back({ open.index, i, 0, open.capacity + automation::kLatin1ReadAhead });
            }
            open.used += units;
        }
        chunks.back().end = open.used;
    } catch (...) {
        abandon(column, chunks);
        throw;
    }
    return chunks;
}

void Latin1Placement::write(const TextColumn& column, const Chunks& chunks, Range range,
    const ItemTexts& texts, TextStart* starts, std::vector<std::size_t>& refused)
{
    for (std::size_t k = range.from; k < range.to; ++k) {
        const Chunk& chunk = chunks[k];
        // Only texts too long for any chunk lie before the first chunk there is.
        Unit* const bytes = chunk.index == SIZE_MAX
            ? nullptr
            : static_cast<Unit*>(const_cast<void*>(column.m_chunks[chunk.index].bytes));
        if (chunk.zeroBytes > 0)
            std::memset(bytes, 0, std::size_t(chunk.zeroBytes));
        const std::size_t end = k + 1 < chunks.size() ? chunks[k + 1].firstText : texts.records;
        writeChunk(bytes, chunk, end, texts, starts, refused);
    }
}

void Latin1Placement::writeChunk(Unit* bytes, const Chunk& chunk, std::size_t end, const ItemTexts& texts,
    TextStart* starts, std::vector<std::size_t>& refused)
{
    // Everything the loop reads, in locals: it writes through pointers that could alias the rest.
    const char16_t* const text = texts.text.utf16();
    const char16_t* const textEnd = text + texts.text.size();
    const auto* const ends = reinterpret_cast<const char16_t*>(texts.ends.units().constData());
    const std::size_t width = texts.width;
    const auto chunkStart = static_cast<TextStart>(chunk.index << TextColumn::kChunkBits);
    const Unit* const roomEnd = bytes + chunk.end;
    qsizetype offset = chunk.offset;
    std::size_t field = chunk.firstText * width + texts.item;
    for (std::size_t i = chunk.firstText; i < end; ++i, field += width) {
        const std::uint32_t begin = field == 0 ? 0 : contract::FieldEnds::at(ends, field - 1);
        const auto size = qsizetype(contract::FieldEnds::at(ends, field) - begin);
        const qsizetype units = TextColumn::headerOf<Unit>(size) + size;
        if (units > TextColumn::kChunkUnits) {
            refused.push_back(i);
            continue;
        }
        Unit* const at = bytes + offset;
        if (narrowText(text + begin, size, TextColumn::writeHeader(at, size), textEnd, roomEnd))
            starts[i] = chunkStart | TextStart(offset);
        else {
            // Zeroed again, as memory ahead of the texts is.
            std::memset(at, 0, std::size_t(units));
            refused.push_back(i);
        }
        offset += units;
    }
}

void Latin1Placement::abandon(const TextColumn& column, const Chunks& chunks)
{
    for (const Chunk& chunk : chunks) {
        if (chunk.zeroBytes > 0)
            std::memset(
                const_cast<void*>(column.m_chunks[chunk.index].bytes), 0, std::size_t(chunk.zeroBytes));
    }
}

} // namespace report
