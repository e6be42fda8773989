#include "report/text_column.h"

#include <algorithm>
#include <stdexcept>

namespace report {

TextStart TextColumn::append(QStringView text)
{
    if (text.size() > qsizetype { UINT32_MAX } - 4)
        throw std::length_error("a grid item's text is too long");
    const qsizetype header = text.size() < kLongLength ? 1 : 3;
    const qsizetype units = header + text.size() + 1; // with its terminator
    // A text longer than a chunk gets a chunk of its own, so offsets in a
    // chunk always fit their bits.
    if (m_chunks.empty() || m_used + units > m_capacity)
        startChunk(std::max(units, kChunkUnits));
    char16_t* at = m_chunks.back()->data() + m_used;
    if (header == 1) {
        at[0] = static_cast<char16_t>(text.size());
    } else {
        at[0] = kLongLength;
        const auto length = static_cast<std::uint32_t>(text.size());
        std::memcpy(at + 1, &length, sizeof length);
    }
    std::copy(text.utf16(), text.utf16() + text.size(), at + header);
    at[header + text.size()] = u'\0';
    const TextStart start
        = static_cast<TextStart>((m_chunks.size() - 1) << kChunkBits) | static_cast<TextStart>(m_used);
    m_used += units;
    return start;
}

std::size_t TextColumn::allocatedBytes() const
{
    std::size_t bytes = 0;
    for (const automation::RefPtr<automation::TextBlock>& chunk : m_chunks)
        bytes += static_cast<std::size_t>(chunk->capacity()) * sizeof(char16_t);
    return bytes;
}

void TextColumn::startChunk(qsizetype units)
{
    // The last chunk index is left out, so that no start reaches kFirstUnusedStart.
    if (m_chunks.size() >= (std::size_t { 1 } << (32 - kChunkBits)) - 1)
        throw std::length_error("a grid column holds too much text");
    m_chunks.push_back(automation::TextBlock::make(units));
    m_used = 0;
    m_capacity = units;
}

} // namespace report
