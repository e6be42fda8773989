// A grid reads what each column holds in slices on several threads and
// joins them; one value in the last slice, or a currency that changes
// between slices, must still make the column text, as a look at every
// value in turn would.

#include "report/report_model.h"
#include "report/report_table_model.h"
#include "threads/worker_pool.h"

#include <QEventLoop>
#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <latch>

namespace report {
namespace {

using automation::RefPtr;
using automation::Variant;

constexpr std::size_t kRecords = 3 * ReportModel::kClassifySliceRecords + 5;

struct ColumnCase {
    const char* name;
    std::function<Variant(std::size_t record)> value;
    ColumnKind kind;
};

const ColumnCase kColumns[] = {
    { "Numbers", [](std::size_t r) { return Variant(QString::number(r)); }, ColumnKind::Number },
    { "OneWordAtTheEnd",
        [](std::size_t r) {
            return Variant(r + 1 == kRecords ? QStringLiteral("many") : QString::number(r));
        },
        ColumnKind::Text },
    { "OneWordAtTheStart",
        [](std::size_t r) { return Variant(r == 0 ? QStringLiteral("many") : QString::number(r)); },
        ColumnKind::Text },
    { "SameCurrency", [](std::size_t r) { return Variant(QStringLiteral("$%1").arg(r)); },
        ColumnKind::Number },
    { "CurrencyChangesInTheLastSlice",
        [](std::size_t r) {
            return Variant((r + 1 < kRecords ? QStringLiteral("$%1") : QStringLiteral("€%1")).arg(r));
        },
        ColumnKind::Text },
    { "MissingUntilTheLastSlice",
        [](std::size_t r) { return Variant(r + 1 < kRecords ? QStringLiteral("NA") : QStringLiteral("5")); },
        ColumnKind::Number },
    { "ANumberThatIsNotAString",
        [](std::size_t r) {
            return r == kRecords / 2 ? Variant(std::int32_t { 7 }) : Variant(QString::number(r));
        },
        ColumnKind::Number },
    { "DatesThenATime",
        [](std::size_t r) {
            return Variant(r + 1 < kRecords ? QStringLiteral("2001-02-03") : QStringLiteral("10:11"));
        },
        ColumnKind::Text },
};

// A grid of one column holding the case's values, read in the C locale.
class ColumnClassification : public testing::TestWithParam<ColumnCase> {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        m_model->addColumn({ QStringLiteral("A"), 0, 100, true });
        for (std::size_t r = 0; r < kRecords; ++r)
            m_model->addItem(m_model->addRecord(), GetParam().value(r));
    }
    void TearDown() override { QLocale::setDefault(m_saved); }

    const RefPtr<ReportModel> m_model = automation::makeRef<ReportModel>();

private:
    const QLocale m_saved;
};

TEST_P(ColumnClassification, ReadsAsEveryValueInTurnWould)
{
    const ColumnCase& c = GetParam();
    m_model->classifyItems();
    const std::optional<ColumnType> type = m_model->knownTypeOf(0);
    ASSERT_TRUE(type) << "not every record was looked at";
    EXPECT_EQ(type->kind, c.kind);
    // Records added later are looked at too, and only they.
    m_model->addItem(m_model->addRecord(), Variant(QStringLiteral("later words")));
    EXPECT_FALSE(m_model->knownTypeOf(0));
    m_model->classifyItems();
    ASSERT_TRUE(m_model->knownTypeOf(0));
    EXPECT_EQ(m_model->knownTypeOf(0)->kind, ColumnKind::Text);
}

// Read in the background, the slices give the same verdicts once kept, and
// nothing before: a view goes on meanwhile.
TEST_P(ColumnClassification, ReadInTheBackgroundAsEveryValueInTurnWould)
{
    const ColumnCase& c = GetParam();
    ASSERT_TRUE(m_model->isClassifyingLong());
    std::promise<void> read;
    m_model->classifyItemsInBackground([&] { read.set_value(); });
    read.get_future().wait();
    EXPECT_FALSE(m_model->knownTypeOf(0)) << "kept before it was asked to be";
    ASSERT_TRUE(m_model->keepBackgroundKinds());
    const std::optional<ColumnType> type = m_model->knownTypeOf(0);
    ASSERT_TRUE(type) << "not every record was looked at";
    EXPECT_EQ(type->kind, c.kind);
    EXPECT_FALSE(m_model->keepBackgroundKinds()) << "kept twice";
}

INSTANTIATE_TEST_SUITE_P(Columns, ColumnClassification, testing::ValuesIn(kColumns),
    [](const testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

// A change to the items while they are read in the background, or after,
// drops what was read: it read storage that the change may have moved.
TEST(ColumnClassificationInBackground, AChangeToTheItemsDropsTheReading)
{
    const struct {
        const char* name;
        bool readFirst;
        std::function<void(ReportModel&)> change;
    } cases[] = {
        { "ItemWhileReading", false, [](ReportModel& m) { m.addItem(0, Variant(QStringLiteral("1"))); } },
        { "ItemAfterReading", true, [](ReportModel& m) { m.addItem(0, Variant(QStringLiteral("1"))); } },
        { "RecordsReserved", true, [](ReportModel& m) { m.reserveRecords(2 * kRecords); } },
        { "ABlockOfRecords", true,
            [](ReportModel& m) {
                const std::uint32_t end = 1;
                m.addRecords(1, u"7", contract::FieldEnds::of(&end, 1), {});
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = automation::makeRef<ReportModel>();
        model->addColumn({ QStringLiteral("A"), 0, 100, true });
        for (std::size_t r = 0; r < kRecords; ++r)
            model->addItem(model->addRecord(), Variant(QString::number(r)));
        std::promise<void> read;
        model->classifyItemsInBackground([&] { read.set_value(); });
        if (c.readFirst)
            read.get_future().wait();
        c.change(*model);
        EXPECT_FALSE(model->keepBackgroundKinds());
        EXPECT_FALSE(model->knownTypeOf(0));
    }
}

// A wide file's columns go many to a block; each column's verdict is its own,
// read at once or in the background, as a look at the column alone gives.
TEST(ColumnClassificationInBackground, ManyColumnsEachGetTheirOwnKind)
{
    constexpr std::size_t kColumns = 45'000;
    constexpr std::size_t kRecordsEach = 3;
    const auto valueOf = [](std::size_t column, std::size_t record) {
        switch (column % 3) {
        case 0: return QString::number(column + record);
        case 1: return record == 1 ? QStringLiteral("word") : QStringLiteral("12");
        default: return QStringLiteral("2001-02-%1").arg(10 + record);
        }
    };
    QString text;
    std::vector<std::uint32_t> ends;
    for (std::size_t record = 0; record < kRecordsEach; ++record) {
        for (std::size_t column = 0; column < kColumns; ++column) {
            text += valueOf(column, record);
            ends.push_back(std::uint32_t(text.size()));
        }
    }
    const contract::FieldEnds fieldEnds = contract::FieldEnds::of(ends.data(), ends.size());
    const auto makeModel = [&] {
        auto model = automation::makeRef<ReportModel>();
        model->addRecords(kColumns, text, fieldEnds, {});
        return model;
    };
    const auto atOnce = makeModel();
    atOnce->classifyItems();
    const auto inBackground = makeModel();
    ASSERT_TRUE(inBackground->isClassifyingLong());
    std::promise<void> read;
    inBackground->classifyItemsInBackground([&] { read.set_value(); });
    read.get_future().wait();
    ASSERT_TRUE(inBackground->keepBackgroundKinds());
    const auto alone = makeModel();
    for (std::size_t column = 0; column < kColumns; ++column) {
        const auto item = static_cast<std::int32_t>(column);
        const ColumnType expected = alone->typeOf(item);
        ASSERT_EQ(atOnce->knownTypeOf(item), expected) << "column " << column;
        ASSERT_EQ(inBackground->knownTypeOf(item), expected) << "column " << column;
    }
}

// Aligning a big grid's numbers reads their kinds while the window goes on:
// with every kept thread held elsewhere, the call returns all the same, the
// numbers move right once the threads have read them, and not before.
TEST(ColumnClassificationInBackground, AligningNumbersDoesNotWaitForTheThreads)
{
    auto model = automation::makeRef<ReportModel>();
    model->addColumn({ QStringLiteral("N"), 0, 100, true });
    for (std::size_t r = 0; r < kRecords; ++r)
        model->addItem(model->addRecord(), Variant(QString::number(r)));
    model->rebuildRows();
    ReportTableModel table(model);
    const QModelIndex cell = table.index(0, 0);
    const auto rightAligned = [&] { return table.data(cell, Qt::TextAlignmentRole).isValid(); };

    const std::shared_ptr<threads::WorkerPool> pool = threads::WorkerPool::shared();
    const std::size_t threads = threads::WorkerPool::sharedThreadLimit();
    std::latch gate(1);
    const threads::WorkerPool::Block held = [&](std::size_t) { gate.wait(); };
    std::optional<threads::WorkerPool::Started> busy(pool->start(threads, held));
    table.setAlignNumbersRight(true);
    EXPECT_FALSE(rightAligned()) << "the kinds were read on the calling thread";
    gate.count_down();
    busy.reset();

    QEventLoop untilAligned;
    QObject::connect(&table, &QAbstractItemModel::dataChanged, &untilAligned, &QEventLoop::quit);
    if (!rightAligned())
        untilAligned.exec();
    EXPECT_TRUE(rightAligned());
}

} // namespace
} // namespace report
