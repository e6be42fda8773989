#include "bench/scale_summary.h"

#include "bench/goals.h"
#include "bench/scale_data.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace bench {
namespace {

constexpr std::int64_t kMillion = 1'000'000;

std::string key(const char* name, std::int64_t size)
{
    return std::string(name) + "/" + std::to_string(size);
}

// "12.3 ms", or "> 2000 ms" for a run cut off at the bound, or "-" when it did not run.
std::string milliseconds(double nanoseconds, bool cutOff = false)
{
    if (nanoseconds < 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%s%.3g ms", cutOff ? "> " : "", nanoseconds / 1e6);
    return text;
}

} // namespace

void printSize(const MedianReporter& medians, std::int64_t size, bool warmCutOff)
{
    const auto m = [&](const char* name) { return medians.median(key(name, size)); };
    const auto ratio = [](double peer, double ours) { return ours > 0 && peer > 0 ? peer / ours : -1.0; };
    const bool cutOff = warmCutOff;
    std::printf("\n%lld records (medians; a ratio is the peer's time over the grid's):\n",
        static_cast<long long>(size));
    std::printf(
        "  custom filter 'a'   %-12s %6.1f ns/record  raw 1 column %.2fx  fnmatch %.2fx  proxy cold %.2fx\n",
        milliseconds(m("CustomFilterA")).c_str(), m("CustomFilterA") / static_cast<double>(size),
        ratio(m("RawScan1A"), m("CustomFilterA")), ratio(m("FnmatchA"), m("CustomFilterA")),
        ratio(m("ProxyColdA"), m("CustomFilterA")));
    std::printf("  custom filter 'an'  %-12s %6.1f ns/record  raw 1 column %.2fx  proxy warm %s%.3gx (%s)\n",
        milliseconds(m("CustomFilterAn")).c_str(), m("CustomFilterAn") / static_cast<double>(size),
        ratio(m("RawScan1An"), m("CustomFilterAn")), cutOff ? "> " : "",
        ratio(m("ProxyWarmAn"), m("CustomFilterAn")), milliseconds(m("ProxyWarmAn"), cutOff).c_str());
    std::printf("  FilterText 'an'     %-12s raw 3 columns %.2fx\n", milliseconds(m("FilterTextAn")).c_str(),
        ratio(m("RawScan3An"), m("FilterTextAn")));
    std::printf("  FilterText 'a'      %-12s raw 3 columns %.2fx\n", milliseconds(m("FilterTextA")).c_str(),
        ratio(m("RawScan3A"), m("FilterTextA")));
    std::printf("  load by contract    %-12s %6.1f ns/record  QString table %.2fx\n",
        milliseconds(m("LoadThroughContract")).c_str(), m("LoadThroughContract") / static_cast<double>(size),
        ratio(m("LoadQStringTable"), m("LoadThroughContract")));
    std::printf("  sort by name        %-12s collator keys %.2fx\n", milliseconds(m("SortByName")).c_str(),
        ratio(m("SortByCollatorKeys"), m("SortByName")));
}

MemoryFigures measureMemory(std::int64_t records)
{
    MemoryFigures figures;
    const ScaleData& data = scaleData(static_cast<std::size_t>(records));
    const auto perRecord = [&](double bytes) { return bytes / static_cast<double>(records); };
    figures.grid = perRecord(static_cast<double>(data.gridResidentBytes));
    const std::int64_t before = residentBytes();
    {
        const std::vector<std::array<QString, 3>> table = qstringTable(data.records);
        figures.qstringTable = perRecord(static_cast<double>(residentBytes() - before));
    }
    std::size_t units = 0;
    for (const RawColumn& column : data.columns)
        units += column.text.size();
    figures.payload = perRecord(static_cast<double>(units * sizeof(char16_t)));
    return figures;
}

void printGoals(const MedianReporter& medians, const MemoryFigures& memory, bool warmCutOff)
{
    const auto m = [&](const char* name) { return medians.median(key(name, kMillion)); };
    const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : -1.0; };
    std::printf("\nresident bytes per record after loading 1M: grid %.1f, QString per cell %.1f, UTF-16 "
                "payload %.1f\n\n",
        memory.grid, memory.qstringTable, memory.payload);

    Goals goals;
    const double perRecord = m("CustomFilterA") > 0 ? m("CustomFilterA") / kMillion : -1;
    const double toRaw = ratio(m("CustomFilterA"), m("RawScan1A"));
    std::printf("custom filter 'a' at 1M: %.1f ns/record, %.2fx the raw 1-column scan\n", perRecord, toRaw);
    goals.custom("custom_filter_1m", perRecord, "ns/record", "<=", 100,
        perRecord >= 0 && perRecord <= 100 && toRaw >= 0 && toRaw <= 5);
    goals.atLeast("custom_vs_qsfpm_cold", ratio(m("ProxyColdA"), m("CustomFilterA")), "x", 2.5);
    const bool cutOff = warmCutOff;
    goals.atLeast("custom_vs_qsfpm_warm", ratio(m("ProxyWarmAn"), m("CustomFilterAn")),
        cutOff ? "x (at least: the proxy hit its bound)" : "x", 100);
    const double narrowing = ratio(m("FilterTextAn"), m("RawScan3An"));
    const double widening = ratio(m("FilterTextA"), m("RawScan3A"));
    goals.atMost("filtertext_1m", narrowing < 0 || widening < 0 ? -1 : std::max(narrowing, widening),
        "x raw 3-column scan", 1.5);
    goals.atMost("memory_per_record_1m", memory.grid, "bytes", 128);
    goals.print();
}

} // namespace bench
