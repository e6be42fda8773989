#include "form1/form1.h"

#include "automation/late_bound.h"
#include "form1/sample_settings.h"
#include "report/contract.h"

#include <array>

namespace form1 {

using automation::Boolean;
using automation::Dispatch;
using automation::RefPtr;
using automation::Variant;
namespace contract = report::contract;

namespace {

struct SampleRecord {
    const char16_t* name;
    const char16_t* age;
    const char16_t* birth;
};

constexpr std::array<const char16_t*, 3> kColumnCaptions { u"Name", u"Age", u"Birth" };
constexpr std::int32_t kColumnWidth = 250;

constexpr std::array<SampleRecord, 6> kSampleRecords { {
    { u"Hollick, Brandt", u"40", u"19-10-1968" },
    { u"Pendry, Tobin", u"40", u"18-10-1968" },
    { u"Marwick, Ulysses", u"39", u"18-10-1969" },
    { u"Dazoza, ?", u"25", u"18-11-1983" },
    { u"Teun, van Hemmelen", u"39", u"18-11-1969" },
    { u"Some, Member", u"40", u"19-10-1968" },
} };

} // namespace

Variant Form1::LoadReport()
{
    // Columns and records: each call fetches the grid from the window again.
    for (std::size_t i = 0; i < kColumnCaptions.size(); ++i) {
        const RefPtr<Dispatch> columns = automation::getObject(
            *wndReportControlFiles(), contract::grid::kColumns, contract::kIidColumns);
        const RefPtr<Dispatch> column
            = automation::callObject(*columns, contract::columns::kAdd, contract::kIidColumn,
                { static_cast<std::int32_t>(i), kColumnCaptions[i], kColumnWidth, Boolean::True });
    }
    for (const SampleRecord& sample : kSampleRecords) {
        const RefPtr<Dispatch> records = automation::getObject(
            *wndReportControlFiles(), contract::grid::kRecords, contract::kIidRecords);
        const Variant record
            = automation::callObject(*records, contract::records::kAdd, contract::kIidRecord);
        for (const char16_t* text : { sample.name, sample.age, sample.birth })
            const Variant item = automation::callByName(record, contract::record::kAddItem, { text });
    }

    // Settings: one reference to the grid for the rest of the way.
    applySampleSettings(wndReportControlFiles());
    return {};
}

} // namespace form1
