#include "report/text_column.h"

#include "automation/folded_scan.h"
#include "automation/latin1_units.h"
#include "threads/released_pages.h"

#include <algorithm>
#include <stdexcept>

namespace report {

TextColumn::~TextColumn()
{
    // Unmapping a value of gigabytes holds its thread while the system takes
    // back every page. A block that anyone else still sees, a string handed
    // out say, stays as it is.
    constexpr qsizetype kReleasedApartBytes = qsizetype { 32 } << 20;
    std::vector<automation::RefPtr<automation::TextBlock>> big;
    for (Chunk& chunk : m_chunks) {
        if (chunk.block->byteSize() >= kReleasedApartBytes && !chunk.block->isShared())
            big.push_back(std::move(chunk.block));
    }
    if (big.empty())
        return;
    threads::releaseInBackground([blocks = std::move(big)]() mutable {
        for (automation::RefPtr<automation::TextBlock>& block : blocks) {
            threads::releasePagesBeforeFree(block->bytes(), std::size_t(block->byteSize()));
            block = nullptr;
        }
    });
}

TextStart TextColumn::append(QStringView text)
{
    if (text.size() > qsizetype { UINT32_MAX } - 8)
        throw std::length_error("a grid item's text is too long");
    // Most texts are Latin-1: narrowed into the room they would take, and the
    // room given back when one turns out not to be. A text that needs a chunk
    // of its own is looked at first, so that no such chunk is made in vain.
    using Unit = unsigned char;
    if (const qsizetype units = headerOf<Unit>(text.size()) + text.size();
        units <= kChunkUnits || automation::isLatin1(text)) {
        const TextStart start = reserve(true, units);
        Unit* at = static_cast<Unit*>(const_cast<void*>(chunkOf(start).bytes)) + (start & kOffsetMask);
        Unit* bytes = writeHeader(at, text.size());
        if (automation::narrowLatin1(text, reinterpret_cast<char*>(bytes)))
            return start;
        // Zeroed again, as memory ahead of the texts is.
        std::memset(at, 0, std::size_t(units));
        m_open[1].used -= units;
    }
    const TextStart start = reserve(false, headerOf<char16_t>(text.size()) + text.size() + 1);
    char16_t* at = static_cast<char16_t*>(const_cast<void*>(chunkOf(start).bytes)) + (start & kOffsetMask);
    at = writeHeader(at, text.size());
    std::copy(text.utf16(), text.utf16() + text.size(), at);
    at[text.size()] = u'\0'; // with its terminator
    return start;
}

TextStart TextColumn::appendShared(const automation::SharedText& text)
{
    const bool latin1 = text.isLatin1();
    if (latin1 && text.latin1().size() > qsizetype { UINT32_MAX } - 8)
        throw std::length_error("a grid item's text is too long");
    void* const at = adoptableFront(text);
    if (!at)
        return append(text.view());
    expectRoomForChunk();
    if (latin1)
        writeHeader(static_cast<unsigned char*>(at), text.latin1().size());
    else
        writeHeader(static_cast<char16_t*>(at), text.view().size());
    auto block = automation::RefPtr<automation::TextBlock>::retain(
        const_cast<automation::TextBlock*>(&text.block()));
    m_chunks.push_back({ at, latin1, std::move(block) });
    return static_cast<TextStart>((m_chunks.size() - 1) << kChunkBits);
}

void* TextColumn::adoptableFront(const automation::SharedText& text)
{
    const automation::TextBlock& block = text.block();
    if (!text.isLatin1()) {
        // A UTF-16 text already ends in the '\0' a chunk's texts end in.
        const QStringView units = text.view();
        if (units.size() > qsizetype { UINT32_MAX } - 8
            || units.utf16() - block.data() < headerOf<char16_t>(units.size())
            || block.takeFront() != units.utf16() - block.data())
            return nullptr;
        return const_cast<char16_t*>(units.utf16()) - headerOf<char16_t>(units.size());
    }
    using Unit = unsigned char;
    const QLatin1StringView bytes = text.latin1();
    const qsizetype before = bytes.data() - block.bytes();
    const qsizetype after = block.byteSize() - before - bytes.size();
    const char* const end = bytes.data() + bytes.size();
    if (before < headerOf<Unit>(bytes.size()) || after < automation::kLatin1ReadAhead
        || std::any_of(end, end + automation::kLatin1ReadAhead, [](char c) { return c != 0; }))
        return nullptr;
    // Last, as it gives the room away: only the first holder may write there.
    if (block.takeFront() != before)
        return nullptr;
    return reinterpret_cast<Unit*>(const_cast<char*>(bytes.data())) - headerOf<Unit>(bytes.size());
}

void TextColumn::expectRoomForChunk() const
{
    // The last chunk index is left out, so that no start reaches kFirstUnusedStart.
    if (m_chunks.size() >= (std::size_t { 1 } << (32 - kChunkBits)) - 1)
        throw std::length_error("a grid column holds too much text");
}

void TextColumn::openChunk(bool latin1, qsizetype units, Zeroed zeroed)
{
    expectRoomForChunk();
    // A text longer than a chunk gets a chunk of its own, so offsets in a
    // chunk always fit their bits.
    OpenChunk& open = m_open[latin1 ? 1 : 0];
    const qsizetype capacity = std::max(units, open.nextCapacity);
    automation::RefPtr<automation::TextBlock> block = latin1
        ? automation::TextBlock::makeBytes(capacity + automation::kLatin1ReadAhead)
        : automation::TextBlock::make(capacity);
    if (latin1 && zeroed == Zeroed::Now)
        std::memset(block->bytes(), 0, std::size_t(capacity + automation::kLatin1ReadAhead));
    const void* bytes = block->data();
    m_chunks.push_back({ bytes, latin1, std::move(block) });
    open = { m_chunks.size() - 1, 0, capacity, std::min(2 * capacity, kChunkUnits) };
}

QString TextColumn::string(TextStart start, qsizetype most) const
{
    return visit(start, [&](auto text) {
        if constexpr (std::is_same_v<decltype(text), QLatin1StringView>)
            return QString(text.first(std::min(text.size(), most)));
        else
            return chunkOf(start).block->share(text.utf16(), text.size());
    });
}

std::size_t TextColumn::allocatedBytes() const
{
    std::size_t bytes = 0;
    for (const Chunk& chunk : m_chunks)
        bytes += static_cast<std::size_t>(chunk.block->capacity()) * sizeof(char16_t);
    return bytes;
}

TextColumn::ChunkMap TextColumn::chunkMap() const
{
    ChunkMap map;
    map.m_places.reserve(m_chunks.size());
    for (const Chunk& chunk : m_chunks)
        map.m_places.push_back({ chunk.bytes, chunk.latin1 });
    return map;
}

} // namespace report
