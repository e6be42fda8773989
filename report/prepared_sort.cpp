#include "report/prepared_sort.h"

#include "report/long_sort_texts.h"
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
    try {
        classify(check);
        done = sortByTexts(stop, check);
    } catch (const SortStopped&) {
        done = false;
    }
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

bool PreparedSort::sortByTexts(const SortStop* stop, StopCheck& check)
{
    WidenedTexts wide;
    std::vector<qsizetype> longAt;
    std::vector<QStringView> rowTexts = texts(wide, check, &longAt);
    if (longAt.empty())
        return sortRows(rows, rowTexts, type, order, stop);
    // Only text is that long: any other kind would have read it as not of its kind.
    SplitRows split = splitAt(longAt, rowTexts);
    const std::unique_ptr<WholeTextOrder> by = WholeTextOrder::open(asciiTable(split));
    if (!by) {
        // Without ICU's collator the keys come from QCollator, which needs every text whole.
        rowTexts = texts(wide, check, nullptr);
        return sortRows(rows, rowTexts, type, order, stop);
    }
    if (!sortRows(split.shortRows, split.shortTexts, type, order, stop, by->textPath()))
        return false;
    const auto placed = std::count_if(
        split.shortTexts.begin(), split.shortTexts.end(), [](QStringView text) { return !text.isEmpty(); });
    placeLongRows(
        split.shortRows, placed, std::move(split.longRows),
        [&](std::int32_t record) {
            return source.visit(std::size_t(record), [](auto text) { return SortText(text); });
        },
        *by, order, check);
    rows = std::move(split.shortRows);
    return true;
}

std::vector<QStringView> PreparedSort::texts(
    WidenedTexts& wide, StopCheck& check, std::vector<qsizetype>* longAt) const
{
    std::vector<QStringView> rowTexts;
    rowTexts.reserve(static_cast<std::size_t>(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        check.step();
        const auto record = static_cast<std::size_t>(rows[i]);
        if (longAt && source.visit(record, [](auto text) { return text.size() >= kLongSortText; })) {
            longAt->push_back(i);
            rowTexts.emplace_back();
            continue;
        }
        rowTexts.push_back(source.utf16(record, wide));
    }
    return rowTexts;
}

PreparedSort::SplitRows PreparedSort::splitAt(
    const std::vector<qsizetype>& longAt, const std::vector<QStringView>& rowTexts) const
{
    SplitRows split;
    split.shortRows.reserve(rows.size() - qsizetype(longAt.size()));
    split.shortTexts.reserve(rowTexts.size() - longAt.size());
    auto nextLong = longAt.begin();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (nextLong != longAt.end() && *nextLong == i) {
            split.longRows.push_back(rows[i]);
            ++nextLong;
            continue;
        }
        split.shortRows.push_back(rows[i]);
        split.shortTexts.push_back(rowTexts[std::size_t(i)]);
    }
    return split;
}

const AsciiCollation* PreparedSort::asciiTable(const SplitRows& split) const
{
    // The table orders the long texts too only where every text of the sort is ASCII.
    const AsciiCollation* ascii = AsciiCollation::forDefaultLocale();
    const auto covered = [&](std::int32_t record) {
        return source.visit(std::size_t(record), [](auto text) { return AsciiCollation::covers(text); });
    };
    if (!ascii
        || !std::all_of(split.shortTexts.begin(), split.shortTexts.end(),
            [](QStringView text) { return AsciiCollation::covers(text); })
        || !std::all_of(split.longRows.begin(), split.longRows.end(), covered))
        return nullptr;
    return ascii;
}

} // namespace report
