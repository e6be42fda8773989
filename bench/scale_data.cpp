#include "bench/scale_data.h"

#include "automation/enumerator.h"
#include "automation/late_bound.h"
#include "report/contract.h"
#include "report/report_grid.h"

#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>

namespace bench {
namespace {

using automation::Boolean;
using automation::Dispatch;
using automation::RefPtr;
using automation::Variant;
namespace contract = report::contract;

RawColumn rawColumn(const std::vector<data::SampleRecord>& records, QString data::SampleRecord::*field)
{
    RawColumn column;
    column.offsets.reserve(records.size() + 1);
    column.offsets.push_back(0);
    for (const data::SampleRecord& record : records) {
        const QString& text = record.*field;
        column.text.insert(column.text.end(), text.utf16(), text.utf16() + text.size());
        column.offsets.push_back(static_cast<std::uint32_t>(column.text.size()));
    }
    return column;
}

char16_t fold(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c | 0x20) : c;
}

bool containsFolded(const char16_t* hay, std::size_t length, const char16_t* needle, std::size_t needleLength)
{
    for (std::size_t start = 0; start + needleLength <= length; ++start) {
        std::size_t i = 0;
        while (i < needleLength && fold(hay[start + i]) == needle[i])
            ++i;
        if (i == needleLength)
            return true;
    }
    return false;
}

void loadSettings(Dispatch& grid)
{
    const RefPtr<Dispatch> appearance
        = automation::getObject(grid, contract::grid::kAppearance, contract::kIidAppearance);
    namespace a = contract::appearance;
    automation::put(*appearance, a::kSetting7, std::int32_t { 4 });
    automation::put(*appearance, a::kSetting18, std::int32_t { 0xFFFFFF });
    automation::put(*appearance, a::kSetting51, Boolean::True);
    automation::put(*appearance, a::kSetting54, std::int32_t { 0x149696 });
    automation::put(*appearance, a::kSetting53, std::int32_t { 2 });
    automation::put(*appearance, a::kSetting38, Boolean::False);
    namespace g = contract::grid;
    automation::put(grid, g::kSetting27, Boolean::False);
    automation::put(grid, g::kSetting29, Boolean::True);
    automation::put(grid, g::kSetting71, Boolean::False);
    automation::put(grid, g::kSetting11, Boolean::True);
    automation::put(grid, g::kSetting70, Boolean::False);
    automation::put(grid, g::kSetting11, Boolean::True);
}

} // namespace

std::vector<data::SampleRecord> generateRecords(std::size_t count)
{
    data::SampleGenerator generator;
    std::vector<data::SampleRecord> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        records.push_back(generator.next());
    return records;
}

RefPtr<Dispatch> loadGrid(const std::vector<data::SampleRecord>& records)
{
    RefPtr<Dispatch> grid = report::makeReportGrid();
    const QStringList captions = data::SampleGenerator::captions();
    for (qsizetype i = 0; i < captions.size(); ++i) {
        const RefPtr<Dispatch> columns
            = automation::getObject(*grid, contract::grid::kColumns, contract::kIidColumns);
        const RefPtr<Dispatch> column
            = automation::callObject(*columns, contract::columns::kAdd, contract::kIidColumn,
                { static_cast<std::int32_t>(i), captions[i], std::int32_t { 250 }, Boolean::True });
    }
    for (const data::SampleRecord& sample : records) {
        const RefPtr<Dispatch> all
            = automation::getObject(*grid, contract::grid::kRecords, contract::kIidRecords);
        const Variant record = automation::callObject(*all, contract::records::kAdd, contract::kIidRecord);
        for (const QString* text : { &sample.name, &sample.age, &sample.birth })
            const Variant item = automation::callByName(record, contract::record::kAddItem, { *text });
    }
    loadSettings(*grid);
    automation::call(*grid, contract::grid::kLoaded);
    automation::call(*grid, contract::grid::kRebuildRows);
    return grid;
}

ScaleData& scaleData(std::size_t count)
{
    static std::map<std::size_t, std::unique_ptr<ScaleData>> made;
    std::unique_ptr<ScaleData>& data = made[count];
    if (!data) {
        data = std::make_unique<ScaleData>();
        data->records = generateRecords(count);
        const std::int64_t before = residentBytes();
        data->grid = loadGrid(data->records);
        data->gridResidentBytes = residentBytes() - before;
        data->model = static_cast<report::ReportGrid&>(*data->grid).model();
        for (QString data::SampleRecord::*field :
            { &data::SampleRecord::name, &data::SampleRecord::age, &data::SampleRecord::birth })
            data->columns.push_back(rawColumn(data->records, field));
        data->names.reserve(count);
        for (const data::SampleRecord& record : data->records)
            data->names.push_back(record.name.toLatin1());
    }
    return *data;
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

std::int64_t rawCount(const std::vector<RawColumn>& columns, std::size_t columnCount, QStringView needle)
{
    const std::size_t records = columns[0].offsets.size() - 1;
    std::int64_t count = 0;
    for (std::size_t r = 0; r < records; ++r) {
        for (std::size_t c = 0; c < columnCount; ++c) {
            const RawColumn& column = columns[c];
            const std::uint32_t begin = column.offsets[r];
            if (containsFolded(column.text.data() + begin, column.offsets[r + 1] - begin, needle.utf16(),
                    static_cast<std::size_t>(needle.size()))) {
                ++count;
                break;
            }
        }
    }
    return count;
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

} // namespace bench
