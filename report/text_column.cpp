#include "report/text_column.h"

#include <algorithm>
#include <stdexcept>

namespace report {

TextSpan TextColumn::append(QStringView text)
{
    const qsizetype units = text.size() + 1; // with its terminator
    if (text.size() > qsizetype { UINT32_MAX } - 1)
        throw std::length_error("a grid item's text is too long");
    // A text longer than a chunk gets a chunk of its own, so offsets in a
    // chunk always fit their bits.
    if (m_chunks.empty() || m_used + units > m_capacity)
        startChunk(std::max(units, kChunkUnits));
    char16_t* at = m_chunks.back()->data() + m_used;
    std::copy(text.utf16(), text.utf16() + text.size(), at);
    at[text.size()] = u'\0';
    const TextSpan span { static_cast<std::uint32_t>((m_chunks.size() - 1) << kChunkBits)
            | static_cast<std::uint32_t>(m_used),
        static_cast<std::uint32_t>(text.size()) };
    m_used += units;
    return span;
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
    if (m_chunks.size() >= (std::size_t { 1 } << (32 - kChunkBits)))
        throw std::length_error("a grid column holds too much text");
    m_chunks.push_back(automation::TextBlock::make(units));
    m_used = 0;
    m_capacity = units;
}

} // namespace report
