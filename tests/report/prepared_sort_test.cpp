// A sort prepared on the GUI thread and run on another: it reads its texts
// from plain data taken beforehand, so records added while it runs change
// nothing it reads; it reads the column's kind where the grid has not, and
// the grid keeps what it read; values that are not strings sort by their text.

#include "report/prepared_sort.h"
#include "report/report_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <thread>

namespace report {
namespace {

using automation::RefPtr;
using automation::Variant;

constexpr int kRecords = 30000;

// One column of numbers that sort otherwise as text: record r holds
// kRecords - r, so the numbers fall as the records go on, but "10000"
// comes before "9999" as text.
RefPtr<ReportModel> fallingNumbers()
{
    auto model = automation::makeRef<ReportModel>();
    model->addColumn({ QStringLiteral("N"), 0, 250, true });
    for (int r = 0; r < kRecords; ++r)
        model->addItem(model->addRecord(), QString::number(kRecords - r));
    model->rebuildRows();
    return model;
}

QList<std::int32_t> reversedRecords(int count)
{
    QList<std::int32_t> rows(count);
    std::iota(rows.rbegin(), rows.rend(), 0);
    return rows;
}

TEST(PreparedSort, ReadsTheKindOnItsThreadAndTheGridKeepsIt)
{
    const RefPtr<ReportModel> model = fallingNumbers();
    const std::unique_ptr<PreparedSort> sort = model->prepareSort(0, Qt::AscendingOrder);
    EXPECT_FALSE(model->knownTypeOf(0)) << "the GUI thread read the column's kind";
    std::thread([&] { sort->run(nullptr); }).join();
    EXPECT_EQ(sort->type.kind, ColumnKind::Number);
    ASSERT_TRUE(model->applySort(*sort));
    EXPECT_EQ(model->rows(), reversedRecords(kRecords)) << "not sorted as numbers";
    const std::optional<ColumnType> kept = model->knownTypeOf(0);
    ASSERT_TRUE(kept) << "the grid did not keep the kind the sort read";
    EXPECT_EQ(kept->kind, ColumnKind::Number);
}

TEST(PreparedSort, RecordsAddedWhileItRunsChangeNothingItReads)
{
    // The records added grow the column's starts, which moves them, and its
    // chunks; they make the column text too, which the sort must not see.
    const RefPtr<ReportModel> model = fallingNumbers();
    const std::unique_ptr<PreparedSort> sort = model->prepareSort(0, Qt::AscendingOrder);
    std::thread worker([&] { sort->run(nullptr); });
    for (int r = 0; r < 4 * kRecords; ++r)
        model->addItem(model->addRecord(), QStringLiteral("later %1").arg(r));
    worker.join();
    ASSERT_TRUE(sort->done);
    EXPECT_EQ(sort->type.kind, ColumnKind::Number);
    EXPECT_EQ(sort->rows, reversedRecords(kRecords));
}

TEST(PreparedSort, ValuesThatAreNotStringsSortByTheirText)
{
    auto model = automation::makeRef<ReportModel>();
    model->addColumn({ QStringLiteral("N"), 0, 250, true });
    const Variant values[] = { Variant(u"30"), Variant(std::int32_t { 4 }), Variant::null(), Variant(u"12.5"),
        Variant(2.25F), Variant(u"-1") };
    for (const Variant& value : values)
        model->addItem(model->addRecord(), value);
    model->rebuildRows();
    const std::unique_ptr<PreparedSort> sort = model->prepareSort(0, Qt::DescendingOrder);
    std::thread([&] { sort->run(nullptr); }).join();
    ASSERT_TRUE(model->applySort(*sort));
    EXPECT_EQ(model->rows(), (QList<std::int32_t> { 0, 3, 1, 4, 5, 2 })) << "the null value goes last";
}

} // namespace
} // namespace report
