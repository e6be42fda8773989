#include "report/text_placement.h"

#include "automation/folded_scan.h"
#include "automation/latin1_units.h"

#include <cstring>

namespace report {

namespace {

using Unit = unsigned char;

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
                column.openChunk(true, units, TextColumn::Zeroed::ByCaller);
                chunks.push_back({ open.index, i, 0, open.capacity + automation::kLatin1ReadAhead });
            }
            open.used += units;
        }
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
        const std::size_t end = k + 1 < chunks.size() ? chunks[k + 1].firstText : texts.records;
        // Only texts too long for any chunk lie before the first chunk there is.
        Unit* const bytes = chunk.index == SIZE_MAX
            ? nullptr
            : static_cast<Unit*>(const_cast<void*>(column.m_chunks[chunk.index].bytes));
        if (chunk.zeroBytes > 0)
            std::memset(bytes, 0, std::size_t(chunk.zeroBytes));
        qsizetype offset = chunk.offset;
        for (std::size_t i = chunk.firstText; i < end; ++i) {
            const QStringView text = texts.at(i);
            const qsizetype units = TextColumn::headerOf<Unit>(text.size()) + text.size();
            if (units > TextColumn::kChunkUnits) {
                refused.push_back(i);
                continue;
            }
            Unit* const at = bytes + offset;
            if (automation::narrowLatin1(
                    text, reinterpret_cast<char*>(TextColumn::writeHeader(at, text.size()))))
                starts[i] = static_cast<TextStart>(chunk.index << TextColumn::kChunkBits) | TextStart(offset);
            else {
                // Zeroed again, as memory ahead of the texts is.
                std::memset(at, 0, std::size_t(units));
                refused.push_back(i);
            }
            offset += units;
        }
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
