// A sort prepared on the GUI thread and run on another: it reads its texts
// from plain data taken beforehand, so records added while it runs change
// nothing it reads; it reads the column's kind where the grid has not, and
// the grid keeps what it read; values that are not strings sort by their text.

#include "report/long_sort_texts.h"
#include "report/prepared_sort.h"
#include "report/report_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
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

// Texts past the length from which a sort compares them whole, in place.
QString longText(const QString& start, QChar fill, const QString& end)
{
    return start + QString(kLongSortText + 10, fill) + end;
}

TEST(PreparedSort, LongTextsSortAsTheirWholeTextsWouldByTheirKeys)
{
    // Each value list mixes long texts whose order or tie is decided only
    // far into them, or only past their first kLongSortText units, with
    // short texts that they share a start with, and an empty text.
    const QString xs = QString(kLongSortText + 10, u'x');
    const struct {
        const char* name;
        QStringList values;
    } cases[] = {
        { "ascii_ties_decided_at_the_end",
            { xs + u"b"_qs, xs + u"a"_qs, u"x"_qs, xs + u"a"_qs, QString(), xs.toUpper() + u"a"_qs, u"y"_qs,
                xs, u"xx"_qs, xs + u"a"_qs } },
        { "ascii_digit_runs_past_the_start",
            { longText(u"n"_qs, u'0', u"10"_qs), longText(u"n"_qs, u'0', u"9"_qs), u"n1"_qs, u"n10"_qs,
                longText(u"n"_qs, u'0', u"9"_qs) + u"0"_qs, u"m"_qs } },
        { "latin1_accents_decided_at_the_end",
            { longText(u"e"_qs, u'e', u"é"_qs), longText(u"é"_qs, u'e', u"e"_qs),
                longText(u"e"_qs, u'e', u"e"_qs), u"eee"_qs, u"f"_qs, longText(u"E"_qs, u'e', u"é"_qs),
                u"e"_qs } },
        { "utf16_beside_latin1",
            { longText(u"日"_qs, u'本', u"a"_qs), longText(u"日"_qs, u'本', u"b"_qs), u"日本"_qs,
                longText(u"a"_qs, u'a', u"日"_qs), longText(u"a"_qs, u'a', u"a"_qs), u"aa"_qs, QString() } },
    };
    std::mt19937 random(28);
    for (const auto& c : cases) {
        for (const Qt::SortOrder order : { Qt::AscendingOrder, Qt::DescendingOrder }) {
            SCOPED_TRACE(std::string(c.name) + (order == Qt::AscendingOrder ? " ascending" : " descending"));
            auto model = automation::makeRef<ReportModel>();
            model->addColumn({ QStringLiteral("Note"), 0, 250, true });
            for (const QString& value : c.values)
                model->addItem(model->addRecord(), value);
            model->rebuildRows();
            // What a sort of every text by its key gives, from the rows as shown.
            QList<std::int32_t> shown(c.values.size());
            std::iota(shown.begin(), shown.end(), 0);
            std::shuffle(shown.begin(), shown.end(), random);
            std::vector<QStringView> texts;
            for (const std::int32_t record : shown)
                texts.push_back(c.values[record]);
            QList<std::int32_t> expected = shown;
            ASSERT_TRUE(sortRowsByText(expected, texts, order));

            const std::unique_ptr<PreparedSort> sort = model->prepareSort(0, order);
            sort->rows = shown;
            sort->run(nullptr);
            ASSERT_TRUE(sort->done);
            EXPECT_EQ(sort->type.kind, ColumnKind::Text);
            EXPECT_EQ(sort->rows, expected);
        }
    }
}

} // namespace
} // namespace report
