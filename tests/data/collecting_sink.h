#pragma once

// A sink that keeps what a reader gives it, and can ask it to stop.

#include "data/row_block.h"

#include <vector>

namespace data::testing {

class CollectingSink : public RowSink {
public:
    void header(const QStringList& captions, qint64 progressTotal) override
    {
        m_captions = captions;
        m_total = progressTotal;
        ++m_headers;
    }
    bool rows(RowBlock block) override
    {
        m_blocks.push_back(std::move(block));
        return m_blocks.size() < m_stopAfter;
    }

    /// Asks the reader to stop once `blocks` blocks have come.
    void stopAfter(std::size_t blocks) { m_stopAfter = blocks; }

    /// Every row received, each as its fields.
    [[nodiscard]] std::vector<QStringList> rows() const
    {
        std::vector<QStringList> all;
        for (const RowBlock& block : m_blocks)
            for (qsizetype r = 0; r < block.rowCount(); ++r) {
                QStringList row;
                for (qsizetype c = 0; c < block.width; ++c)
                    row << block.field(r, c);
                all.push_back(row);
            }
        return all;
    }

    QStringList m_captions;
    qint64 m_total = -1;
    int m_headers = 0;
    std::vector<RowBlock> m_blocks;
    std::size_t m_stopAfter = SIZE_MAX;
};

} // namespace data::testing
