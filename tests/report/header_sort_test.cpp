// Header sorts of many rows run on a worker: the click returns before the
// rows change, they arrive whole and sorted, Esc stops a sort and keeps the
// order shown, the last click wins without queuing sorts, and rows rebuilt
// meanwhile are sorted as they are then. A held worker (setWorkerHold) keeps
// a sort running for as long as a test needs, so the note over the rows and
// Esc are seen while it runs, not raced against it.

#include "report/header_sort.h"
#include "tests/report/view_fixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>

namespace report {
namespace {

constexpr int kRecords = 20000;
constexpr int kWait = 20000; // ms; a failure's bound, not a measure

// Where a held worker, its rows ordered, waits until the test lets it go.
class Gate {
public:
    void pass()
    {
        ++m_passes;
        m_arrived = true;
        m_arrived.notify_all();
        m_open.wait(false);
    }
    /// Blocks the test until the worker is at the gate; the worker needs
    /// nothing from the GUI thread to get there.
    void awaitArrival() const { m_arrived.wait(false); }
    void open()
    {
        m_open = true;
        m_open.notify_all();
    }
    /// How many workers have come to the gate: one for each sort that ran.
    [[nodiscard]] int passes() const { return m_passes; }

private:
    std::atomic<int> m_passes = 0;
    std::atomic<bool> m_arrived = false;
    std::atomic<bool> m_open = false;
};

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
    void TearDown() override
    {
        m_gate->open(); // before the view, going, waits for its worker
        ViewFixture::TearDown();
    }
    /// The sorts from now on wait, their rows ordered, until the gate opens.
    void holdWorkers() const
    {
        view().headerSort().setWorkerHold([gate = m_gate] { gate->pass(); });
    }
    [[nodiscard]] QLabel* note() const
    {
        return view().viewport()->findChild<QLabel*>(QLatin1String(HeaderSort::kNoteName));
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
    [[nodiscard]] static QList<std::int32_t> reversed(QList<std::int32_t> rows)
    {
        std::reverse(rows.begin(), rows.end());
        return rows;
    }

    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

TEST_F(HeaderSortTest, TheClickReturnsAtOnceAndTheRowsArriveSorted)
{
    QSignalSpy sorted(&view(), &ReportView::sorted);
    click(0, Qt::AscendingOrder);
    EXPECT_TRUE(view().headerSort().isRunning());
    EXPECT_EQ(rows(), inRecordOrder()) << "the rows changed before the event loop ran";
    ASSERT_TRUE(sorted.wait(kWait));
    EXPECT_EQ(rows(), reversed(inRecordOrder()));
    EXPECT_EQ(sorted.at(0).at(0).toString(), u"N"_qs);
    EXPECT_EQ(sorted.at(0).at(1).toString(), u"numbers"_qs);
    EXPECT_FALSE(view().headerSort().isRunning());
}

TEST_F(HeaderSortTest, TheNoteShowsWhileTheSortRunsAndGoesWhenItEnds)
{
    holdWorkers();
    QSignalSpy sorted(&view(), &ReportView::sorted);
    QSignalSpy noteDue(view().headerSort().findChild<QTimer*>(), &QTimer::timeout);
    click(1, Qt::AscendingOrder);
    ASSERT_NE(note(), nullptr);
    EXPECT_FALSE(note()->isVisible()) << "the note came before the sort had run a while";
    ASSERT_TRUE(noteDue.wait(kWait)); // the worker is held, so the sort outlasts the note's delay
    ASSERT_TRUE(view().headerSort().isRunning());
    EXPECT_TRUE(note()->isVisible());
    EXPECT_TRUE(note()->text().startsWith(u"Sorting by Name"_qs)) << note()->text().toStdString();
    m_gate->open();
    ASSERT_TRUE(sorted.wait(kWait));
    EXPECT_FALSE(note()->isVisible());
}

// Esc, or no Esc, while the worker is held: the order shown, by Name, stays,
// or the order by N arrives.
class HeaderSortHeldTest : public HeaderSortTest, public ::testing::WithParamInterface<bool> { };

TEST_P(HeaderSortHeldTest, EscWhileTheSortRunsKeepsTheOrderShown)
{
    const bool pressEsc = GetParam();
    QSignalSpy sorted(&view(), &ReportView::sorted);
    click(1, Qt::AscendingOrder);
    ASSERT_TRUE(sorted.wait(kWait));
    const QList<std::int32_t> byName = rows();
    ASSERT_NE(byName, inRecordOrder());
    sorted.clear();
    holdWorkers();
    QSignalSpy stopped(&view().headerSort(), &HeaderSort::stopped);
    click(0, Qt::AscendingOrder);
    m_gate->awaitArrival(); // the worker has ordered its rows: only Esc can stop them now
    ASSERT_TRUE(view().headerSort().isRunning());
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(), byName) << "the rows changed while the worker was held";
    if (pressEsc)
        QTest::keyClick(&view(), Qt::Key_Escape);
    m_gate->open();
    ASSERT_TRUE((pressEsc ? stopped : sorted).wait(kWait));
    QCoreApplication::processEvents();
    EXPECT_EQ(stopped.count(), pressEsc ? 1 : 0);
    EXPECT_EQ(sorted.count(), pressEsc ? 0 : 1);
    EXPECT_EQ(rows(), pressEsc ? byName : reversed(inRecordOrder()));
    EXPECT_EQ(m_grid->model()->sortColumn(), pressEsc ? 1 : 0);
    EXPECT_EQ(view().horizontalHeader()->sortIndicatorSection(), pressEsc ? 1 : 0);
    EXPECT_FALSE(note()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(EscOrNot, HeaderSortHeldTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Esc" : "NoEsc"; });

TEST_F(HeaderSortTest, TheLastClickWinsAndNoSortQueuesBehindIt)
{
    // The first sort is held until both later clicks have come, so they
    // always find it running; each sort that runs passes the gate once.
    holdWorkers();
    QSignalSpy sorted(&view(), &ReportView::sorted);
    click(0, Qt::AscendingOrder);
    m_gate->awaitArrival();
    click(0, Qt::DescendingOrder);
    click(1, Qt::AscendingOrder);
    ASSERT_TRUE(view().headerSort().isRunning());
    m_gate->open();
    ASSERT_TRUE(sorted.wait(kWait));
    EXPECT_FALSE(view().headerSort().isRunning()) << "a sort is still to come";
    EXPECT_EQ(m_gate->passes(), 2) << "the click between ran a sort of its own";
    QCoreApplication::processEvents();
    EXPECT_EQ(sorted.count(), 1);
    EXPECT_EQ(sorted.at(0).at(0).toString(), u"Name"_qs);
    EXPECT_EQ(m_grid->model()->sortColumn(), 1);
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
