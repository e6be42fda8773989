#include "bench/scale_data.h"

#include "automation/enumerator.h"
#include "automation/late_bound.h"
#include "data/wide_generator.h"
#include "form1/sample_settings.h"
#include "report/contract.h"
#include "report/report_grid.h"

#include <unistd.h>

#include <cstdio>

namespace bench {
namespace {

using automation::Boolean;
using automation::Dispatch;
using automation::RefPtr;
using automation::Variant;
namespace contract = report::contract;

const QString& sampleField(const data::SampleRecord& record, std::size_t column)
{
    switch (column) {
    case 0: return record.name;
    case 1: return record.age;
    default: return record.birth;
    }
}

void finishData(ScaleData& data, std::size_t columns, std::size_t count, const RecordText& text)
{
    const std::int64_t before = residentBytes();
    data.grid = loadGrid(
        columns == 3 ? data::SampleGenerator::captions() : data::WideGenerator::captions(), count, text);
    data.gridResidentBytes = residentBytes() - before;
    data.model = static_cast<report::ReportGrid&>(*data.grid).model();
    data.columns.resize(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        for (std::size_t r = 0; r < count; ++r)
            data.columns[c].append(text(r, c));
        data.columns[c].finish();
    }
    if (!data.records.empty()) {
        data.names.reserve(count);
        for (std::size_t r = 0; r < count; ++r)
            data.names.push_back(text(r, 0).toLatin1());
    }
}

std::unique_ptr<ScaleData> sampleData(std::size_t count)
{
    auto data = std::make_unique<ScaleData>();
    data->records = generateRecords(count);
    const std::vector<data::SampleRecord>& records = data->records;
    finishData(*data, 3, count,
        [&](std::size_t r, std::size_t c) -> const QString& { return sampleField(records[r], c); });
    return data;
}

// The wide records are needed only while the grid and the peers' copies are
// made; they are dropped after.
std::unique_ptr<ScaleData> wideData(std::size_t count)
{
    auto data = std::make_unique<ScaleData>();
    std::vector<QStringList> records;
    records.reserve(count);
    data::WideGenerator generator;
    for (std::size_t r = 0; r < count; ++r)
        records.push_back(generator.next());
    finishData(*data, data::WideGenerator::kColumns, count,
        [&](std::size_t r, std::size_t c) -> const QString& { return records[r][qsizetype(c)]; });
    return data;
}

// A "Name:  1234 kB" line of /proc/self/status, in bytes; -1 when missing.
std::int64_t statusField(const char* name)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    const QByteArray prefix = QByteArray(name) + ':';
    char line[256];
    std::int64_t bytes = -1;
    while (bytes < 0 && std::fgets(line, sizeof line, status)) {
        const QByteArray text(line);
        if (text.startsWith(prefix))
            bytes = text.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    std::fclose(status);
    return bytes;
}

} // namespace

ScaleData& ScaleDataSet::at(std::size_t count, Shape shape)
{
    std::unique_ptr<ScaleData>& data = m_made[{ shape, count }];
    if (!data)
        data = shape == Shape::Sample ? sampleData(count) : wideData(count);
    return *data;
}

std::vector<data::SampleRecord> generateRecords(std::size_t count)
{
    data::SampleGenerator generator;
    std::vector<data::SampleRecord> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        records.push_back(generator.next());
    return records;
}

RefPtr<Dispatch> loadGrid(const QStringList& captions, std::size_t records, const RecordText& text)
{
    RefPtr<Dispatch> grid = report::makeReportGrid();
    for (qsizetype i = 0; i < captions.size(); ++i) {
        const RefPtr<Dispatch> columns
            = automation::getObject(*grid, contract::grid::kColumns, contract::kIidColumns);
        const RefPtr<Dispatch> column
            = automation::callObject(*columns, contract::columns::kAdd, contract::kIidColumn,
                { static_cast<std::int32_t>(i), captions[i], std::int32_t { 250 }, Boolean::True });
    }
    for (std::size_t r = 0; r < records; ++r) {
        const RefPtr<Dispatch> all
            = automation::getObject(*grid, contract::grid::kRecords, contract::kIidRecords);
        const Variant record = automation::callObject(*all, contract::records::kAdd, contract::kIidRecord);
        for (std::size_t c = 0; c < std::size_t(captions.size()); ++c)
            const Variant item = automation::callByName(record, contract::record::kAddItem, { text(r, c) });
    }
    form1::applySampleSettings(grid);
    return grid;
}

RefPtr<Dispatch> loadGrid(const std::vector<data::SampleRecord>& records)
{
    return loadGrid(data::SampleGenerator::captions(), records.size(),
        [&](std::size_t r, std::size_t c) -> const QString& { return sampleField(records[r], c); });
}

std::vector<std::array<QString, 3>> qstringTable(const std::vector<data::SampleRecord>& records)
{
    const auto copy = [](const QString& text) { return QString(text.constData(), text.size()); };
    std::vector<std::array<QString, 3>> table;
    table.reserve(records.size());
    for (const data::SampleRecord& record : records)
        table.push_back({ copy(record.name), copy(record.age), copy(record.birth) });
    return table;
}

void showAll(Dispatch& grid)
{
    const RefPtr<Dispatch> records
        = automation::getObject(grid, contract::grid::kRecords, contract::kIidRecords);
    for (const Variant& record : automation::each(*records))
        automation::put(*record.toObject(), contract::record::kVisible, Boolean::True);
    automation::put(grid, contract::grid::kFilterText, QString());
    automation::call(grid, contract::grid::kRebuildRows);
}

std::int64_t rowCount(Dispatch& grid)
{
    const RefPtr<Dispatch> rows = automation::getObject(grid, contract::grid::kRows, contract::kIidRows);
    return automation::get(*rows, contract::rows::kCount).toInt32();
}

std::int64_t residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = -1;
        std::fclose(statm);
    }
    return resident < 0 ? -1 : std::int64_t { resident } * sysconf(_SC_PAGESIZE);
}

std::int64_t peakResidentBytes()
{
    return statusField("VmHWM");
}

bool resetPeakResidentBytes()
{
    std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
    if (!clear)
        return false;
    const bool written = std::fputs("5", clear) >= 0;
    return std::fclose(clear) == 0 && written;
}

} // namespace bench
