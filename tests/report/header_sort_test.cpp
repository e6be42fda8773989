// Header sorts of many rows run on a worker: the click returns before the
// rows change, they arrive whole and sorted, Esc stops a sort and keeps the
// order shown, the last click wins without queuing sorts, and rows rebuilt
// meanwhile are sorted as they are then.

#include "report/header_sort.h"
#include "tests/report/view_fixture.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace report {
namespace {

constexpr int kRecords = 20000;
constexpr int kWait = 20000; // ms; a failure's bound, not a measure

class HeaderSortTest : public test::ViewFixture {
protected:
    HeaderSortTest()
    {
        // N falls as the records go on; Name rises, but in steps of 7 around the records.
        ReportModel& model = *m_grid->model();
        model.addColumn({ QStringLiteral("N"), 0, 250, true });
        model.addColumn({ QStringLiteral("Name"), 1, 250, true });
        for (int r = 0; r < kRecords; ++r) {
            model.addRecord();
            model.addItem(std::size_t(r), QString::number(kRecords - r));
            model.addItem(
                std::size_t(r), QStringLiteral("name %1").arg(r * 7 % kRecords, 5, 10, QChar(u'0')));
        }
        model.finishLoading();
        model.rebuildRows();
        view().headerSort().setBackgroundFrom(0);
        showView(600, 400);
    }
    void click(int column, Qt::SortOrder order) const
    {
        view().horizontalHeader()->setSortIndicator(column, order);
    }
    [[nodiscard]] QList<std::int32_t> rows() const { return m_grid->model()->rows(); }
    [[nodiscard]] static QList<std::int32_t> inRecordOrder()
    {
        QList<std::int32_t> records(kRecords);
        std::iota(records.begin(), records.end(), 0);
        return records;
    }
};

TEST_F(HeaderSortTest, TheClickReturnsAtOnceAndTheRowsArriveSorted)
{
    QSignalSpy sorted(&view(), &ReportView::sorted);
    click(0, Qt::AscendingOrder);
    EXPECT_TRUE(view().headerSort().isRunning());
    EXPECT_EQ(rows(), inRecordOrder()) << "the rows changed before the event loop ran";
    ASSERT_TRUE(sorted.wait(kWait));
    QList<std::int32_t> expected = inRecordOrder();
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(sorted.at(0).at(0).toString(), u"N"_qs);
    EXPECT_EQ(sorted.at(0).at(1).toString(), u"numbers"_qs);
    EXPECT_FALSE(view().headerSort().isRunning());
}

TEST_F(HeaderSortTest, EscStopsTheSortAndKeepsTheOrderShown)
{
    QSignalSpy stopped(&view().headerSort(), &HeaderSort::stopped);
    QSignalSpy sorted(&view(), &ReportView::sorted);
    click(0, Qt::AscendingOrder);
    QTest::keyClick(&view(), Qt::Key_Escape);
    ASSERT_TRUE(stopped.wait(kWait));
    EXPECT_EQ(rows(), inRecordOrder());
    EXPECT_EQ(m_grid->model()->sortColumn(), -1);
    EXPECT_EQ(view().horizontalHeader()->sortIndicatorSection(), -1);
    EXPECT_EQ(sorted.count(), 0);
}

TEST_F(HeaderSortTest, TheLastClickWinsAndNoSortQueuesBehindIt)
{
    QSignalSpy sorted(&view(), &ReportView::sorted);
    click(0, Qt::AscendingOrder);
    click(0, Qt::DescendingOrder);
    click(1, Qt::AscendingOrder);
    ASSERT_TRUE(sorted.wait(kWait));
    QCoreApplication::processEvents();
    EXPECT_EQ(sorted.count(), 1);
    EXPECT_EQ(sorted.at(0).at(0).toString(), u"Name"_qs);
    const QList<std::int32_t> shown = rows();
    ASSERT_EQ(shown.size(), kRecords);
    for (qsizetype i = 1; i < shown.size(); ++i)
        ASSERT_LT(shown[i - 1] * 7 % kRecords, shown[i] * 7 % kRecords) << "at row " << i;
}

TEST_F(HeaderSortTest, RowsRebuiltWhileItRunsAreSortedAsTheyAreThen)
{
    QSignalSpy sorted(&view(), &ReportView::sorted);
    click(0, Qt::AscendingOrder);
    filterBy(u"name 0001"_qs); // names 00010 to 00019 and 0001x: ten records
    ASSERT_TRUE(sorted.wait(kWait));
    const QList<std::int32_t> shown = rows();
    ASSERT_EQ(shown.size(), 10);
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend())) << "N falls with the record";
}

} // namespace
} // namespace report
