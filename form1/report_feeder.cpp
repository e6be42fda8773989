#include "form1/report_feeder.h"

#include "automation/folded_scan.h"
#include "automation/late_bound.h"
#include "form1/column_widths.h"
#include "form1/sample_settings.h"
#include "report/contract.h"

#include <QLocale>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace form1 {

using automation::Dispatch;
using automation::RefPtr;
using automation::Variant;
namespace contract = report::contract;

namespace {

class FeedingSink final : public data::RowSink {
public:
    explicit FeedingSink(ReportFeeder& feeder)
        : m_feeder(feeder)
    {
    }
    void header(const QStringList& captions, qint64 progressTotal) override
    {
        m_feeder.addColumns(captions);
        m_feeder.expectProgress(progressTotal);
    }
    bool rows(data::RowBlock block) override
    {
        m_feeder.addRows(block);
        return true;
    }

private:
    ReportFeeder& m_feeder;
};

} // namespace

ReportFeeder::ReportFeeder(RefPtr<Dispatch> grid, qint64 recordLimit)
    : m_grid(std::move(grid))
    , m_recordsObject(automation::getObject(*m_grid, contract::grid::kRecords, contract::kIidRecords))
    , m_recordBlocks(m_recordsObject->tryQueryInterface(contract::kIidRecordBlocks))
    , m_recordLimit(recordLimit)
{
}

void ReportFeeder::addColumns(const QStringList& captions)
{
    // The columns are added with the first records, whose widths they take.
    m_captions = captions;
    m_hasColumns = true;
}

void ReportFeeder::addPendingColumns(const data::RowBlock* first)
{
    if (m_captions.isEmpty())
        return;
    const QStringList captions = std::exchange(m_captions, {});
    const std::vector<std::int32_t> widths = columnWidths(captions, first);
    const RefPtr<Dispatch> columns
        = automation::getObject(*m_grid, contract::grid::kColumns, contract::kIidColumns);
    for (qsizetype i = 0; i < captions.size(); ++i)
        const RefPtr<Dispatch> column
            = automation::callObject(*columns, contract::columns::kAdd, contract::kIidColumn,
                { static_cast<std::int32_t>(i), captions[i], widths[static_cast<std::size_t>(i)],
                    automation::Boolean::True });
}

void ReportFeeder::addRows(const data::RowBlock& block)
{
    if (block.rowCount() > m_recordLimit - m_records)
        throw std::length_error(QStringLiteral("a grid holds at most %1 records")
                                    .arg(QLocale(QLocale::English).toString(m_recordLimit))
                                    .toStdString());
    addPendingColumns(&block);
    if (m_recordBlocks && m_records == 0)
        reserveFor(block);
    if (m_recordBlocks)
        return addBlock(block);
    for (qsizetype row = 0; row < block.rowCount(); ++row) {
        const RefPtr<Dispatch> record
            = automation::callObject(*m_recordsObject, contract::records::kAdd, contract::kIidRecord);
        if (!m_addItem)
            m_addItem = record->idOfName(contract::record::kAddItem);
        for (qsizetype column = 0; column < block.width; ++column) {
            const data::LongField* held = block.longField(row, column);
            const Variant field = held ? longValue(*held) : argument(block.fieldView(row, column));
            const Variant item = record->invoke(*m_addItem, automation::InvokeKind::Method, { &field, 1 });
        }
        ++m_records;
    }
}

void ReportFeeder::reserveFor(const data::RowBlock& first)
{
    const qint64 expected = std::min(expectedRecords(first, m_progressTotal), m_recordLimit);
    if (expected <= first.rowCount())
        return;
    const Variant count = static_cast<std::int32_t>(expected);
    (void)m_recordBlocks->invoke(
        contract::records::kReserveRecords, automation::InvokeKind::Method, { &count, 1 });
}

qint64 expectedRecords(const data::RowBlock& first, qint64 total)
{
    const qint64 rows = first.rowCount();
    if (rows == 0 || total <= 0)
        return 0;
    // The progress the block tells is exact for generated records, but a
    // file's first block tells the whole first chunk read; there the text's
    // size a row, with a separator or line end a field, says more.
    const double byProgress = first.progress > 0 ? double(rows) * double(total) / double(first.progress) : 0;
    const double bytesPerRow
        = double(first.usedUnits() + first.longBytes) / double(rows) + double(first.width);
    const double byText = double(total) / bytesPerRow;
    return qint64(std::min(std::max(byProgress, byText), double(kMaxRecords)));
}

void ReportFeeder::addBlock(const data::RowBlock& block)
{
    if (block.rowCount() == 0)
        return;
    // The text goes as it is, shared, with any room after the fields, and
    // each long field as its own value.
    std::vector<Variant> args;
    args.reserve(3 + 2 * block.longFields.size());
    args.emplace_back(static_cast<std::int32_t>(block.width));
    args.emplace_back(block.text);
    args.emplace_back(block.ends.units());
    for (const data::LongField& held : block.longFields) {
        args.emplace_back(static_cast<std::int32_t>(held.field));
        args.push_back(longValue(held));
    }
    const Variant added
        = m_recordBlocks->invoke(contract::records::kAddBlock, automation::InvokeKind::Method, args);
    m_records += added.toInt32();
}

Variant ReportFeeder::longValue(const data::LongField& field)
{
    static_assert(data::LongField::kBack >= automation::kLatin1ReadAhead, "a scan may read past its end");
    // The field's memory itself, made on the reader's thread: no copy, and
    // no pass over the text here.
    if (!field.isLatin1()) {
        const QStringView text = field.wideText();
        return automation::SharedText(
            automation::TextBlock::adoptUtf16(field.wide, data::LongField::kFrontUnits), text.utf16(),
            text.size());
    }
    const QLatin1StringView text = field.text();
    return automation::SharedText::latin1(
        automation::TextBlock::adoptLatin1(field.bytes, data::LongField::kFront), text.data(), text.size());
}

Variant ReportFeeder::argument(QStringView field)
{
    // Written in place while no one else holds the block, so that most fields
    // cost no allocation and, unlike a QString's, no atomic count. A grid that
    // keeps the value keeps the block, and the next field goes to a new one.
    constexpr qsizetype kFieldUnits = 256;
    const qsizetype units = field.size() + 1; // with its terminator
    if (!m_fieldText || m_fieldText->isShared() || m_fieldText->capacity() < units)
        m_fieldText = automation::TextBlock::make(std::max(units, kFieldUnits));
    char16_t* at = m_fieldText->data();
    std::copy(field.utf16(), field.utf16() + field.size(), at);
    at[field.size()] = u'\0';
    return automation::SharedText(m_fieldText, at, field.size());
}

void ReportFeeder::finish()
{
    addPendingColumns(nullptr);
    applySampleSettings(m_grid);
}

qint64 feedAll(const RefPtr<Dispatch>& grid, const std::function<void(data::RowSink& sink)>& read)
{
    ReportFeeder feeder(grid);
    FeedingSink sink(feeder);
    read(sink);
    feeder.finish();
    return feeder.recordsAdded();
}

} // namespace form1
