#pragma once

// Latin-1 texts widened to UTF-16 for a caller that reads many at once, the
// sort say, into blocks that never move, so every view handed out stays
// valid while the WidenedTexts lives. No block is zeroed first, and none is
// sized by a pass over the texts beforehand.
//
//   WidenedTexts wide;
//   QStringView name = wide.widen(QLatin1StringView("Dazoza"));

#include "automation/latin1_units.h"

#include <QLatin1StringView>
#include <QStringView>

#include <algorithm>
#include <memory>
#include <vector>

namespace report {

class WidenedTexts {
public:
    [[nodiscard]] QStringView widen(QLatin1StringView text)
    {
        const qsizetype size = text.size();
        if (m_free < size)
            startBlock(size);
        char16_t* at = m_next;
        automation::widenLatin1(text.data(), size, at);
        m_next += size;
        m_free -= size;
        return { at, size };
    }

private:
    static constexpr qsizetype kBlockUnits = qsizetype { 1 } << 16;

    void startBlock(qsizetype units)
    {
        const qsizetype size = std::max(units, kBlockUnits);
        m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(size)));
        m_next = m_blocks.back().get();
        m_free = size;
    }

    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    char16_t* m_next = nullptr;
    qsizetype m_free = 0;
};

} // namespace report
