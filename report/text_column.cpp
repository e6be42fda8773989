#include "report/text_column.h"

#include "automation/folded_scan.h"
#include "automation/latin1_units.h"

#include <algorithm>
#include <stdexcept>

namespace report {

template <typename Unit> Unit* TextColumn::writeHeader(Unit* at, qsizetype length)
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

TextStart TextColumn::append(QStringView text)
{
    if (text.size() > qsizetype { UINT32_MAX } - 8)
        throw std::length_error("a grid item's text is too long");
    if (automation::isLatin1(text)) {
        using Unit = unsigned char;
        const TextStart start = reserve(true, headerOf<Unit>(text.size()) + text.size());
        Unit* at = static_cast<Unit*>(const_cast<void*>(chunkOf(start).bytes)) + (start & kOffsetMask);
        automation::narrowLatin1(text, reinterpret_cast<char*>(writeHeader(at, text.size())));
        return start;
    }
    const TextStart start = reserve(false, headerOf<char16_t>(text.size()) + text.size() + 1);
    char16_t* at = static_cast<char16_t*>(const_cast<void*>(chunkOf(start).bytes)) + (start & kOffsetMask);
    at = writeHeader(at, text.size());
    std::copy(text.utf16(), text.utf16() + text.size(), at);
    at[text.size()] = u'\0'; // with its terminator
    return start;
}

TextStart TextColumn::reserve(bool latin1, qsizetype units)
{
    OpenChunk& open = m_open[latin1 ? 1 : 0];
    // A text longer than a chunk gets a chunk of its own, so offsets in a
    // chunk always fit their bits.
    if (open.index == SIZE_MAX || open.used + units > open.capacity) {
        // The last chunk index is left out, so that no start reaches kFirstUnusedStart.
        if (m_chunks.size() >= (std::size_t { 1 } << (32 - kChunkBits)) - 1)
            throw std::length_error("a grid column holds too much text");
        const qsizetype capacity = std::max(units, kChunkUnits);
        automation::RefPtr<automation::TextBlock> block = latin1
            ? automation::TextBlock::makeBytes(capacity + automation::kLatin1ReadAhead)
            : automation::TextBlock::make(capacity);
        if (latin1)
            std::memset(block->bytes(), 0, std::size_t(capacity + automation::kLatin1ReadAhead));
        const void* bytes = block->data();
        m_chunks.push_back({ bytes, latin1, std::move(block) });
        open = { m_chunks.size() - 1, 0, capacity };
    }
    const TextStart start
        = static_cast<TextStart>(open.index << kChunkBits) | static_cast<TextStart>(open.used);
    open.used += units;
    return start;
}

QString TextColumn::string(TextStart start) const
{
    return visit(start, [&](auto text) {
        if constexpr (std::is_same_v<decltype(text), QLatin1StringView>)
            return QString(text);
        else
            return chunkOf(start).block->share(text.utf16(), text.size());
    });
}

automation::SharedText TextColumn::text(TextStart start) const
{
    auto block = automation::RefPtr<const automation::TextBlock>::retain(chunkOf(start).block.get());
    return visit(start, [&](auto text) {
        if constexpr (std::is_same_v<decltype(text), QLatin1StringView>)
            return automation::SharedText::latin1(std::move(block), text.data(), text.size());
        else
            return automation::SharedText(std::move(block), text.utf16(), text.size());
    });
}

std::size_t TextColumn::allocatedBytes() const
{
    std::size_t bytes = 0;
    for (const Chunk& chunk : m_chunks)
        bytes += static_cast<std::size_t>(chunk.block->capacity()) * sizeof(char16_t);
    return bytes;
}

} // namespace report
