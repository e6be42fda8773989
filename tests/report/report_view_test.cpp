// The grid's view: its item model, the settings it shows and its column widths.

#include "automation/late_bound.h"
#include "report/contract.h"
#include "report/report_control.h"
#include "report/report_grid.h"
#include "report/report_table_model.h"
#include "report/report_view.h"
#include "tests/report/sample_report.h"
#include "tests/support/counting_test.h"
#include "tests/support/printers.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace report {
namespace {

using namespace automation;

class ReportViewTest : public testsupport::CountingTest {
protected:
    void releaseAll() override
    {
        m_window.reset();
        m_grid.reset();
    }

    QString cell(int row, int column) const
    {
        const ReportTableModel& model = *view().reportModel();
        return model.data(model.index(row, column)).toString();
    }
    ReportView& view() const
    {
        return *m_window->findChild<ReportView*>(QString::fromLatin1(ReportView::kObjectName));
    }
    RefPtr<Dispatch> columns() { return getObject(*m_grid, contract::grid::kColumns, contract::kIidColumns); }

    std::unique_ptr<QWidget> m_window = std::make_unique<QWidget>();
    RefPtr<Dispatch> m_grid = createReportControl(m_window.get()).second;
};

TEST_F(ReportViewTest, ModelStaysConsistentThroughRebuilds)
{
    QAbstractItemModelTester tester(
        view().reportModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    test::loadSampleReport(*m_grid);
    put(*m_grid, contract::grid::kFilterText, u"40");
    call(*m_grid, contract::grid::kRebuildRows);
    call(*columns(), contract::columns::kAdd,
        { std::int32_t { 7 }, u"Extra", std::int32_t { 250 }, Boolean::True });
    put(*m_grid, contract::grid::kFilterText, u"");
    call(*m_grid, contract::grid::kRebuildRows);
    EXPECT_EQ(view().reportModel()->rowCount(), 6);
}

TEST_F(ReportViewTest, ShowsItemTextAndEmptyForMissingItems)
{
    test::loadSampleReport(*m_grid);
    call(*columns(), contract::columns::kAdd,
        { std::int32_t { 5 }, u"Later", std::int32_t { 250 }, Boolean::True });
    const ReportTableModel& model = *view().reportModel();

    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Later");
    EXPECT_EQ(cell(3, 0), "Dazoza, ?");
    EXPECT_EQ(cell(5, 2), "19-10-1968");
    EXPECT_EQ(cell(0, 3), "");
    EXPECT_EQ(get(*columns(), contract::columns::kCount), Variant(std::int32_t { 4 }));
}

TEST_F(ReportViewTest, ModelResetsOnlyAtRebuildRows)
{
    test::loadSampleReport(*m_grid);
    put(*test::recordAt(*m_grid, 1), contract::record::kVisible, Boolean::False);
    put(*m_grid, contract::grid::kFilterText, u"o");
    EXPECT_EQ(view().reportModel()->rowCount(), 6);
    call(*m_grid, contract::grid::kRebuildRows);
    EXPECT_EQ(view().reportModel()->rowCount(), 3); // Hollick, Dazoza, Some
    EXPECT_EQ(cell(1, 0), "Dazoza, ?");
}

TEST_F(ReportViewTest, MarkTintsTheCellFromTheNextRebuild)
{
    test::loadSampleReport(*m_grid);
    const RefPtr<Dispatch> item = getObject(*test::recordAt(*m_grid, 0), contract::record::kItem,
        contract::kIidRecordItem, { std::int32_t { 0 } });
    const ReportTableModel& model = *view().reportModel();
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::BackgroundRole).isValid());

    put(*item, contract::item::kMark, std::int16_t { 2 });
    call(*m_grid, contract::grid::kRebuildRows);
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::BackgroundRole).isValid());

    put(*item, contract::item::kMark, std::int16_t { -1 });
    call(*m_grid, contract::grid::kRebuildRows);
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
}

TEST_F(ReportViewTest, SettingsShowOnceLoadingEnds)
{
    const RefPtr<Dispatch> appearance
        = getObject(*m_grid, contract::grid::kAppearance, contract::kIidAppearance);
    put(*appearance, contract::appearance::kSetting51, Boolean::False);
    put(*m_grid, contract::grid::kSetting70, Boolean::True);
    EXPECT_TRUE(view().showGrid());
    EXPECT_TRUE(view().verticalHeader()->isHidden());

    call(*m_grid, contract::grid::kLoaded);
    EXPECT_FALSE(view().showGrid());
    EXPECT_FALSE(view().verticalHeader()->isHidden());

    // After loading, each put shows at once.
    put(*appearance, contract::appearance::kSetting38, Boolean::True);
    put(*m_grid, contract::grid::kSetting29, Boolean::True);
    put(*m_grid, contract::grid::kSetting11, Boolean::False);
    EXPECT_TRUE(view().alternatingRowColors());
    EXPECT_EQ(view().selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(view().horizontalHeader()->isHidden());
}

TEST_F(ReportViewTest, ColumnWidthsAreSharesOfTheViewWidth)
{
    test::loadSampleReport(*m_grid);
    m_window->resize(640, 300);
    view().setGeometry(0, 0, 640, 300);
    m_window->show();
    QHeaderView& header = *view().horizontalHeader();
    const int width = view().viewport()->width();
    EXPECT_NEAR(header.sectionSize(0), width / 3.0, 1);
    EXPECT_NEAR(header.sectionSize(2), width / 3.0, 1);

    call(*columns(), contract::columns::kAdd,
        { std::int32_t { 0 }, u"Wide", std::int32_t { 750 }, Boolean::True });
    call(*columns(), contract::columns::kAdd,
        { std::int32_t { 0 }, u"Hidden", std::int32_t { 750 }, Boolean::False });
    EXPECT_NEAR(header.sectionSize(3), width / 2.0, 1);
    EXPECT_TRUE(view().isColumnHidden(4));
    EXPECT_EQ(header.length(), width);

    view().resize(340, 300);
    EXPECT_NEAR(header.sectionSize(0), view().viewport()->width() / 6.0, 1);
}

TEST_F(ReportViewTest, GridOutlivesItsViewAndViewOutlivesItsGrid)
{
    test::loadSampleReport(*m_grid);
    m_window.reset();
    call(*m_grid, contract::grid::kRebuildRows); // must not reach the destroyed view
    EXPECT_EQ(test::rowNames(*m_grid).size(), 6);

    auto window = std::make_unique<QWidget>();
    RefPtr<Dispatch> grid = createReportControl(window.get()).second;
    test::loadSampleReport(*grid);
    grid.reset();
    EXPECT_EQ(window->findChild<ReportView*>()->reportModel()->rowCount(), 6);
}

} // namespace
} // namespace report
