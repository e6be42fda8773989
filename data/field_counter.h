#pragma once

// A parser handler that keeps only how many fields each record has: what the
// guess compares separators by, and how wide rows longer than the header are.
//
//   FieldCounter counter(200);                 // the first 200 records' counts
//   FieldCounter widths(0, [&] { return cancelled; }); // the widest record of all
//   RecordParser parser(counter, ';', {});
//   parser.feed(sample);                       // counter.counts(): {3, 3, 3, …}

#include <QByteArrayView>

#include <algorithm>
#include <functional>
#include <vector>

namespace data {

class FieldCounter {
public:
    /// Keeps the counts of the first `keep` records and asks to stop after
    /// them, or, given `stop`, keeps none and goes on until it says so.
    explicit FieldCounter(std::size_t keep, std::function<bool()> stop = {})
        : m_keep(stop ? 0 : keep)
        , m_stop(std::move(stop))
    {
    }

    void field(QByteArrayView) { }
    void endRecord(qsizetype fields)
    {
        m_widest = std::max(m_widest, fields);
        if (m_counts.size() < m_keep)
            m_counts.push_back(fields);
    }
    [[nodiscard]] bool stopRequested() const { return m_stop ? m_stop() : m_counts.size() >= m_keep; }

    [[nodiscard]] const std::vector<qsizetype>& counts() const { return m_counts; }
    [[nodiscard]] qsizetype widest() const { return m_widest; }

private:
    std::size_t m_keep;
    std::function<bool()> m_stop;
    std::vector<qsizetype> m_counts;
    qsizetype m_widest = 0;
};

} // namespace data
