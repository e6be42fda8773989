#include "report/prepared_sort.h"

#include "report/stop_check.h"

#include <algorithm>

namespace report {

void PreparedSort::run(const SortStop* stop)
{
    if (column < 0) {
        std::sort(rows.begin(), rows.end());
        done = !(stop && stop->load());
        return;
    }
    StopCheck check(stop);
    WidenedTexts wide;
    std::vector<QStringView> rowTexts;
    try {
        classify(check);
        rowTexts = texts(wide, check);
    } catch (const SortStopped&) {
        done = false;
        return;
    }
    done = sortRows(rows, rowTexts, type, order, stop);
}

void PreparedSort::classify(StopCheck& check)
{
    if (item < 0) {
        type = {};
        return;
    }
    std::vector<char16_t> scratch;
    classifyUpTo(kind, source.records(), [&](std::size_t record) {
        check.step();
        source.visit(record, [&](auto text) { takeValue(kind, text, scratch); });
    });
    type = kind.type();
}

std::vector<QStringView> PreparedSort::texts(WidenedTexts& wide, StopCheck& check) const
{
    std::vector<QStringView> rowTexts;
    rowTexts.reserve(static_cast<std::size_t>(rows.size()));
    for (const std::int32_t record : rows) {
        check.step();
        rowTexts.push_back(source.utf16(static_cast<std::size_t>(record), wide));
    }
    return rowTexts;
}

} // namespace report
