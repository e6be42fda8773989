#pragma once

// The collation keys of many texts, made on the kept threads.
//
//   CollationKeys keys(texts, *CollectorPool::shared());
//   if (keys.isValid())
//       std::strcmp(keys.key(0), keys.key(1));   // as textCollator() orders texts[0] and texts[1]
//
// Each thread opens an ICU collator of its own with textCollator()'s locale
// and settings (case-insensitive, digit runs as numbers) and writes the keys
// of one contiguous block of texts into a block of memory of its own. Only
// the texts' characters are read there: no counted object, no QString. A
// key is a string of bytes ending in its only zero byte, so keys compare as
// C strings compare.

#include "report/collector_pool.h"

#include <QStringView>

#include <atomic>
#include <cstdint>
#include <vector>

namespace report {

class CollationKeys {
public:
    /// Makes the keys, stopping early and invalid once `stop` is set.
    CollationKeys(
        const std::vector<QStringView>& texts, CollectorPool& pool, const std::atomic<bool>* stop = nullptr);

    /// False when ICU could not open the locale's collator; no key exists then.
    [[nodiscard]] bool isValid() const { return m_valid; }
    /// The key of texts[i], with its closing zero byte.
    [[nodiscard]] const char* key(std::size_t i) const
    {
        return m_blocks[i / m_perBlock].data() + m_offsets[i];
    }

private:
    std::size_t m_perBlock = 1;
    std::vector<std::vector<char>> m_blocks;
    std::vector<std::uint32_t> m_offsets; // by text, into its block
    bool m_valid = true;
};

} // namespace report
