#include "report/collation_keys.h"

#include "report/icu_collator.h"
#include "report/row_collector.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

namespace report {
namespace {

// Appends the key of `text` to `block` and returns where it starts.
std::uint32_t appendKey(const UCollator& collator, QStringView text, std::vector<char>& block)
{
    const std::size_t start = block.size();
    const auto length = static_cast<int32_t>(text.size());
    const auto* units = reinterpret_cast<const UChar*>(text.utf16());
    std::size_t room = 2 * text.size() + 16;
    for (;;) {
        block.resize(start + room);
        const int32_t needed = ucol_getSortKey(
            &collator, units, length, reinterpret_cast<uint8_t*>(block.data() + start), int32_t(room));
        if (needed <= int32_t(room)) {
            block.resize(start + std::size_t(needed));
            return static_cast<std::uint32_t>(start);
        }
        room = std::size_t(needed);
    }
}

} // namespace

CollationKeys::CollationKeys(
    const std::vector<QStringView>& texts, CollectorPool& pool, const std::atomic<bool>* stop)
    : m_offsets(texts.size())
{
    // Blocks big enough that opening a collator for each costs little.
    constexpr std::size_t kLeastPerBlock = 16384;
    const std::size_t blocks
        = std::clamp<std::size_t>(texts.size() / kLeastPerBlock, 1, defaultCollectorThreads());
    m_perBlock = std::max<std::size_t>(1, (texts.size() + blocks - 1) / blocks);
    m_blocks.resize(blocks);
    const QByteArray locale = collatorLocale();
    std::atomic<bool> failed = false;
    pool.run(blocks, [&](std::size_t b) {
        const Collator collator = openTextCollator(locale);
        if (!collator) {
            failed = true;
            return;
        }
        const std::size_t end = std::min(texts.size(), (b + 1) * m_perBlock);
        std::vector<char>& block = m_blocks[b];
        try {
            block.reserve((end - std::min(end, b * m_perBlock)) * 24);
            for (std::size_t i = b * m_perBlock; i < end; ++i) {
                if (stop && stop->load(std::memory_order_relaxed)) {
                    failed = true;
                    return;
                }
                m_offsets[i] = appendKey(*collator, texts[i], block);
            }
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    });
    m_valid = !failed;
}

} // namespace report
