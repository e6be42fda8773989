#include "bench/scale_summary.h"

#include "bench/goals.h"
#include "report/row_collector.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace bench {
namespace {

std::string key(const std::string& name, std::int64_t size)
{
    return name + "/" + std::to_string(size);
}

double ratio(double a, double b)
{
    return a > 0 && b > 0 ? a / b : -1.0;
}

// "12.3 ms", or "-" when it did not run.
std::string milliseconds(double nanoseconds)
{
    if (nanoseconds < 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.3g ms", nanoseconds / 1e6);
    return text;
}

// "2.31x", or "n/a" when either side has no figure.
std::string times(double value)
{
    if (value < 0)
        return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.3gx", value);
    return text;
}

// The larger of two ratios, or -1 when either is missing.
double worse(double a, double b)
{
    return a < 0 || b < 0 ? -1 : std::max(a, b);
}

void printScans(const MedianReporter& medians, const std::string& prefix, std::int64_t size)
{
    const auto m = [&](const char* name) { return medians.median(key(prefix + name, size)); };
    const double records = static_cast<double>(size);
    std::printf("  custom filter 'a'   %-10s %6.1f ns/record  raw 1 column on 1 thread %s\n",
        milliseconds(m("CustomFilterA")).c_str(), m("CustomFilterA") / records,
        times(ratio(m("RawScan1A"), m("CustomFilterA"))).c_str());
    std::printf("  custom filter 'an'  %-10s %6.1f ns/record  raw 1 column on 1 thread %s\n",
        milliseconds(m("CustomFilterAn")).c_str(), m("CustomFilterAn") / records,
        times(ratio(m("RawScan1An"), m("CustomFilterAn"))).c_str());
    std::printf("  FilterText 'an'     %-10s %6.1f ns/record  raw, all columns, same threads %s\n",
        milliseconds(m("FilterTextAn")).c_str(), m("FilterTextAn") / records,
        times(ratio(m("RawScanAllAn"), m("FilterTextAn"))).c_str());
    std::printf("  FilterText 'a'      %-10s %6.1f ns/record  raw, all columns, same threads %s\n",
        milliseconds(m("FilterTextA")).c_str(), m("FilterTextA") / records,
        times(ratio(m("RawScanAllA"), m("FilterTextA"))).c_str());
}

} // namespace

void printSize(const MedianReporter& medians, std::int64_t size)
{
    const auto m = [&](const char* name) { return medians.median(key(name, size)); };
    std::printf("\n%lld records (medians; a ratio is the peer's time over the grid's; %s, %u threads):\n",
        static_cast<long long>(size), rawScanVectors(), report::defaultCollectorThreads());
    printScans(medians, "", size);
    std::printf("  custom filter 'a'   fnmatch %s  proxy cold %s;  'an': proxy warm %s (%s)\n",
        times(ratio(m("FnmatchA"), m("CustomFilterA"))).c_str(),
        times(ratio(m("ProxyColdA"), m("CustomFilterA"))).c_str(),
        times(ratio(m("ProxyWarmAn"), m("CustomFilterAn"))).c_str(), milliseconds(m("ProxyWarmAn")).c_str());
    std::printf("  load by contract    %-10s %6.1f ns/record  QString table %s\n",
        milliseconds(m("LoadThroughContract")).c_str(), m("LoadThroughContract") / static_cast<double>(size),
        times(ratio(m("LoadQStringTable"), m("LoadThroughContract"))).c_str());
    std::printf("  sort by name        %-10s collator keys %s\n", milliseconds(m("SortByName")).c_str(),
        times(ratio(m("SortByCollatorKeys"), m("SortByName"))).c_str());
}

void printWide(const MedianReporter& medians)
{
    std::printf("\n%lld wide records (8 columns of 20-120 characters, 1 value in 10 beyond ASCII):\n",
        static_cast<long long>(kMillion));
    printScans(medians, "Wide", kMillion);
}

void printTenMillion(const TenMillionFigures& figures)
{
    std::printf("\n10,000,000 records in a process of their own: load %.2f s, peak %.1f bytes/record, "
                "FilterText key %.1f ms, Custom Code key %.1f ms, proxy cold %.1f ms, rows %s\n",
        figures.loadSeconds, figures.peakBytesPerRecord, figures.filterTextKeyMs, figures.customKeyMs,
        figures.proxyColdMs, figures.rowsAgree ? "agree" : "DIFFER");
}

MemoryFigures measureMemory(ScaleDataSet& dataSet, std::int64_t records)
{
    MemoryFigures figures;
    const ScaleData& data = dataSet.at(static_cast<std::size_t>(records));
    const auto perRecord = [&](double bytes) { return bytes / static_cast<double>(records); };
    figures.grid = perRecord(static_cast<double>(data.gridResidentBytes));
    const std::int64_t before = residentBytes();
    {
        const std::vector<std::array<QString, 3>> table = qstringTable(data.records);
        figures.qstringTable = perRecord(static_cast<double>(residentBytes() - before));
    }
    std::size_t units = 0;
    for (const RawColumn& column : data.columns)
        units += column.units;
    figures.payload = perRecord(static_cast<double>(units * sizeof(char16_t)));
    return figures;
}

void printGoals(
    const MedianReporter& medians, const MemoryFigures& memory, const TenMillionFigures& tenMillion)
{
    const auto m = [&](const std::string& name, std::int64_t size = kMillion) {
        return medians.median(key(name, size));
    };
    std::printf("\nresident bytes per record after loading 1M: grid %.1f, QString per cell %.1f, UTF-16 "
                "payload %.1f\n\n",
        memory.grid, memory.qstringTable, memory.payload);

    Goals goals;
    const auto perRecord = [&](const std::string& name) { return m(name) > 0 ? m(name) / kMillion : -1; };
    const double customNs = perRecord("CustomFilterA");
    const double toRaw = ratio(m("CustomFilterA"), m("RawScan1A"));
    char unit[96];
    std::snprintf(
        unit, sizeof unit, "ns/record, %s the vectorised 1-column scan on 1 thread", times(toRaw).c_str());
    goals.custom("custom_filter_1m", customNs, unit, "<= 8x and <=", 35,
        customNs >= 0 && customNs <= 35 && toRaw >= 0 && toRaw <= 8);
    goals.atMost("custom_narrow_1m", m("CustomFilterAn") > 0 ? m("CustomFilterAn") / 1e6 : -1, "ms", 40);
    goals.atLeast("custom_vs_qsfpm_cold", ratio(m("ProxyColdA"), m("CustomFilterA")), "x", 2.5);
    goals.atLeast("custom_vs_qsfpm_warm_100k", ratio(m("ProxyWarmAn", 100'000), m("CustomFilterAn", 100'000)),
        "x (the warm proxy run to its end)", 100);
    const double filterText
        = worse(ratio(m("FilterTextAn"), m("RawScanAllAn")), ratio(m("FilterTextA"), m("RawScanAllA")));
    std::snprintf(unit, sizeof unit, "x the vectorised raw scan of 3 columns on the same %u threads",
        report::defaultCollectorThreads());
    goals.atMost("filtertext_1m", filterText, unit, 1.5);
    goals.atMost("memory_per_record_1m", memory.grid, "bytes", 64);

    // The wide shape holds within 2.5 times the sample's figures.
    const double wideNs = perRecord("WideCustomFilterA");
    const double wideToRaw = ratio(m("WideCustomFilterA"), m("WideRawScan1A"));
    std::snprintf(unit, sizeof unit, "ns/record, %s its raw scan (sample: %.1f ns, %s)",
        times(wideToRaw).c_str(), customNs, times(toRaw).c_str());
    goals.custom("custom_filter_1m_wide", wideNs, unit, "<= 2.5x the sample's, and <=", 2.5 * customNs,
        wideNs >= 0 && customNs > 0 && wideNs <= 2.5 * customNs && wideToRaw >= 0
            && wideToRaw <= 2.5 * toRaw);
    const double wideFilterText = worse(ratio(m("WideFilterTextAn"), m("WideRawScanAllAn")),
        ratio(m("WideFilterTextA"), m("WideRawScanAllA")));
    std::snprintf(unit, sizeof unit, "x the raw scan of 8 columns (sample: %s)", times(filterText).c_str());
    goals.custom("filtertext_1m_wide", wideFilterText, unit, "<= 2.5x the sample's:", 2.5 * filterText,
        wideFilterText >= 0 && filterText > 0 && wideFilterText <= 2.5 * filterText);

    const TenMillionFigures& t = tenMillion;
    std::snprintf(unit, sizeof unit, "s load, %.0f B/record peak, FilterText %.0f ms, Custom Code %.0f ms%s",
        t.peakBytesPerRecord, t.filterTextKeyMs, t.customKeyMs, t.rowsAgree ? "" : ", rows DIFFER");
    goals.custom("scale_10m", t.loadSeconds, unit, "<= 2.5 s, 80 B, 60 ms, 400 ms; load", 2.5,
        t.rowsAgree && t.loadSeconds >= 0 && t.loadSeconds <= 2.5 && t.peakBytesPerRecord >= 0
            && t.peakBytesPerRecord <= 80 && t.filterTextKeyMs >= 0 && t.filterTextKeyMs <= 60
            && t.customKeyMs >= 0 && t.customKeyMs <= 400);
    goals.print();
}

void writeScalingData(const char* path, const MedianReporter& medians, const TenMillionFigures& tenMillion)
{
    std::FILE* out = std::fopen(path, "w");
    if (!out)
        return;
    std::fprintf(out, "# records custom_code_ms filtertext_ms proxy_cold_ms\n");
    const auto ms = [](double nanoseconds) { return nanoseconds > 0 ? nanoseconds / 1e6 : -1; };
    for (const std::int64_t size : kSummarySizes) {
        const auto m = [&](const char* name) { return ms(medians.median(key(name, size))); };
        std::fprintf(out, "%lld %.4f %.4f %.4f\n", static_cast<long long>(size), m("CustomFilterA"),
            std::max(m("FilterTextAn"), m("FilterTextA")), m("ProxyColdA"));
    }
    std::fprintf(out, "%lld %.4f %.4f %.4f\n", static_cast<long long>(kTenMillion), tenMillion.customKeyMs,
        tenMillion.filterTextKeyMs, tenMillion.proxyColdMs);
    std::fclose(out);
}

} // namespace bench
