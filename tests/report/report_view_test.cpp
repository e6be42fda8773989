// The grid's view: its item model, the settings it shows and its column widths.

#include "automation/late_bound.h"
#include "report/cell_text.h"
#include "report/column_layout.h"
#include "report/contract.h"
#include "report/grid_colors.h"
#include "report/report_control.h"
#include "report/report_table_model.h"
#include "report/report_view.h"
#include "tests/report/sample_report.h"
#include "tests/report/view_fixture.h"
#include "tests/support/printers.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace report {
namespace {

using namespace automation;

class ReportViewTest : public test::ViewFixture { };

TEST_F(ReportViewTest, ModelStaysConsistentThroughRebuilds)
{
    QAbstractItemModelTester tester(
        view().reportModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    test::loadSampleReport(grid());
    put(grid(), contract::grid::kFilterText, u"40");
    call(grid(), contract::grid::kRebuildRows);
    call(*columns(), contract::columns::kAdd,
        { std::int32_t { 7 }, u"Extra", std::int32_t { 250 }, Boolean::True });
    put(grid(), contract::grid::kFilterText, u"");
    call(grid(), contract::grid::kRebuildRows);
    EXPECT_EQ(view().reportModel()->rowCount(), 6);
}

TEST_F(ReportViewTest, ShowsItemTextAndEmptyForMissingItems)
{
    test::loadSampleReport(grid());
    call(*columns(), contract::columns::kAdd,
        { std::int32_t { 5 }, u"Later", std::int32_t { 250 }, Boolean::True });
    const ReportTableModel& model = tableModel();

    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Later");
    EXPECT_EQ(cell(3, 0), "Dazoza, ?");
    EXPECT_EQ(cell(5, 2), "19-10-1968");
    EXPECT_EQ(cell(0, 3), "");
    EXPECT_FALSE(model.data(model.index(0, 3), Qt::BackgroundRole).isValid());
    EXPECT_EQ(get(*columns(), contract::columns::kCount), Variant(std::int32_t { 4 }));
}

// A caption is cut as a cell is, so that the header never measures or
// paints a huge one whole: its first line, up to 1,000 characters, with the
// rest in its tool tip; a caption that is whole has no tool tip.
TEST_F(ReportViewTest, ALongCaptionIsCutAsACellIs)
{
    test::loadSampleReport(grid());
    const QString huge = QString(200'000, u'W') + u"\nsecond line"_qs;
    call(*columns(), contract::columns::kAdd,
        { std::int32_t { 3 }, huge, std::int32_t { 250 }, Boolean::True });
    call(*columns(), contract::columns::kAdd,
        { std::int32_t { 4 }, u"Top\nBottom"_qs, std::int32_t { 250 }, Boolean::True });
    const ReportTableModel& model = tableModel();
    const struct {
        const char* name;
        int section;
        QString shown;
        QString toolTip;
    } cases[] = {
        { "whole", 0, u"Name"_qs, {} },
        { "huge", 3, QString(1000, u'W') + u"…"_qs, toolTipText(huge) },
        { "two_lines", 4, u"Top…"_qs, u"Top\nBottom"_qs },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(model.headerData(c.section, Qt::Horizontal, Qt::DisplayRole).toString(), c.shown);
        EXPECT_EQ(model.headerData(c.section, Qt::Horizontal, Qt::ToolTipRole).toString(), c.toolTip);
    }
    EXPECT_LT(view().horizontalHeader()->sectionSizeHint(3),
        view().horizontalHeader()->fontMetrics().horizontalAdvance(QString(2000, u'W')));
}

TEST_F(ReportViewTest, LoadingTheSampleResetsTheModelOnce)
{
    QSignalSpy resets(view().reportModel(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(view().reportModel(), &QAbstractItemModel::columnsInserted);
    test::loadSampleReport(grid());
    EXPECT_EQ(resets.count(), 1);
    // The columns a loading grid is given come with that reset, not one
    // insertion each, which would measure the header once per column.
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(view().reportModel()->columnCount(), 3);
    EXPECT_EQ(view().reportModel()->rowCount(), 6);
    QApplication::processEvents();
    EXPECT_EQ(inserted.count(), 0);
}

TEST_F(ReportViewTest, ModelResetsOnlyAtRebuildRows)
{
    test::loadSampleReport(grid());
    QSignalSpy resets(view().reportModel(), &QAbstractItemModel::modelReset);
    put(*test::recordAt(grid(), 1), contract::record::kVisible, Boolean::False);
    put(grid(), contract::grid::kFilterText, u"o");
    call(*columns(), contract::columns::kAdd,
        { std::int32_t { 1 }, u"More", std::int32_t { 250 }, Boolean::True });
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(view().reportModel()->rowCount(), 6);

    call(grid(), contract::grid::kRebuildRows);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(view().reportModel()->rowCount(), 3); // Hollick, Dazoza, Some
    EXPECT_EQ(cell(1, 0), "Dazoza, ?");
}

// Waits on the grid model keeping the marks it shows apart from the marks
// put since the last RebuildRows; until then the first expectation fails.
TEST_F(ReportViewTest, MarkTintsTheCellFromTheNextRebuild)
{
    test::loadSampleReport(grid());
    const RefPtr<Dispatch> item = getObject(*test::recordAt(grid(), 0), contract::record::kItem,
        contract::kIidRecordItem, { std::int32_t { 0 } });
    const ReportTableModel& model = tableModel();
    const auto tintOf = [&model] { return model.data(model.index(0, 0), Qt::BackgroundRole); };
    EXPECT_FALSE(tintOf().isValid());

    put(*item, contract::item::kMark, std::int16_t { 2 });
    EXPECT_FALSE(tintOf().isValid()) << "the mark shows before RebuildRows";
    call(grid(), contract::grid::kRebuildRows);
    EXPECT_EQ(tintOf(), QVariant(markTint(2)));
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::BackgroundRole).isValid());

    put(*item, contract::item::kMark, std::int16_t { -1 });
    EXPECT_TRUE(tintOf().isValid()) << "the mark goes before RebuildRows";
    call(grid(), contract::grid::kRebuildRows);
    EXPECT_FALSE(tintOf().isValid());
}

TEST_F(ReportViewTest, SettingsShowOnceLoadingEnds)
{
    const RefPtr<Dispatch> appearance
        = getObject(grid(), contract::grid::kAppearance, contract::kIidAppearance);
    put(*appearance, contract::appearance::kShowGridLines, Boolean::False);
    put(grid(), contract::grid::kRowNumbersVisible, Boolean::True);
    EXPECT_TRUE(view().showGrid());
    EXPECT_TRUE(view().verticalHeader()->isHidden());

    call(grid(), contract::grid::kLoaded);
    EXPECT_FALSE(view().showGrid());
    EXPECT_FALSE(view().verticalHeader()->isHidden());

    // After loading, each put shows at once.
    put(*appearance, contract::appearance::kAlternateRowShading, Boolean::True);
    put(grid(), contract::grid::kFullRowSelection, Boolean::True);
    put(grid(), contract::grid::kHeaderVisible, Boolean::False);
    EXPECT_TRUE(view().alternatingRowColors());
    EXPECT_EQ(view().selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(view().horizontalHeader()->isHidden());
}

// A new look repaints every cell and gives the viewport a new palette, so
// the look is applied once, when loading ends, and not again for a setting
// that changes nothing.
TEST_F(ReportViewTest, LookIsAppliedOnceAtTheEndOfLoading)
{
    EXPECT_FALSE(view().viewport()->testAttribute(Qt::WA_SetPalette));
    int restyles = 0;
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c)
            : count(c)
        {
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            *count += event->type() == QEvent::PaletteChange;
            return false;
        }
    } counter(&restyles);
    view().viewport()->installEventFilter(&counter);

    test::loadSampleReport(grid());
    EXPECT_EQ(restyles, 1);
    EXPECT_TRUE(view().viewport()->testAttribute(Qt::WA_SetPalette));
    // The header and scroll bars keep the desktop's palette, and with it the
    // style's cache of drawn header sections.
    EXPECT_FALSE(view().testAttribute(Qt::WA_SetPalette));
    put(*getObject(grid(), contract::grid::kAppearance, contract::kIidAppearance),
        contract::appearance::kCellPaddingX, std::int32_t { 4 });
    EXPECT_EQ(restyles, 1);
}

// Rows never take their height from their contents: every row has the one
// default height, a user cannot drag one, and a rebuild keeps it.
TEST_F(ReportViewTest, EveryRowHasTheSameFixedHeight)
{
    test::loadSampleReport(grid());
    showView(640, 300);
    call(grid(), contract::grid::kRebuildRows);
    const QHeaderView& rows = *view().verticalHeader();
    EXPECT_EQ(rows.sectionResizeMode(0), QHeaderView::Fixed);
    for (int row = 0; row < rows.count(); ++row)
        EXPECT_EQ(rows.sectionSize(row), rows.defaultSectionSize()) << "row " << row;
    EXPECT_FALSE(view().wordWrap());
}

TEST_F(ReportViewTest, ColumnWidthsAreSharesOfTheViewWidth)
{
    test::loadSampleReport(grid());
    showView(640, 300);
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

    // Narrower, but not so narrow that a column would go below its
    // minimum of about eight characters.
    view().resize(520, 300);
    EXPECT_NEAR(header.sectionSize(0), view().viewport()->width() / 6.0, 1);
    EXPECT_EQ(header.length(), view().viewport()->width());
}

// A wide file's columns, wider together than the view: each takes its
// weight's share of their whole width, and the view scrolls to the last one.
TEST_F(ReportViewTest, ManyColumnsTakeTheirSharesAndScrollIntoView)
{
    showView(640, 300);
    constexpr int kColumns = 3000;
    std::vector<double> weights;
    for (int c = 0; c < kColumns; ++c) {
        // Never narrower than the eight characters a column is held at.
        const std::int32_t width = 250 + 125 * (c % 5);
        weights.push_back(width);
        call(*columns(), contract::columns::kAdd,
            { std::int32_t { c }, u"Column %1"_qs.arg(c), width, Boolean::True });
    }
    const RefPtr<Dispatch> records = getObject(*m_grid, contract::grid::kRecords, contract::kIidRecords);
    callByName(call(*records, contract::records::kAdd), contract::record::kAddItem, { QString(300, u'w') });
    call(*m_grid, contract::grid::kRebuildRows);
    QHeaderView& header = *view().horizontalHeader();
    ASSERT_GT(header.length(), 10 * view().viewport()->width());
    const std::vector<int> parts = shareOut(header.length(), weights);
    for (int c = 0; c < kColumns; ++c)
        ASSERT_EQ(header.sectionSize(c), parts[std::size_t(c)]) << "column " << c;
    QCoreApplication::processEvents();
    const QModelIndex last = tableModel().index(0, kColumns - 1);
    ASSERT_TRUE(last.isValid());
    const auto expectLastInView = [&] {
        view().scrollTo(last);
        const QRect shown = view().visualRect(last);
        EXPECT_GE(shown.left(), 0);
        EXPECT_LE(shown.right(), view().viewport()->width());
    };
    expectLastInView();
    // A double click on the first column's border fits it to its long
    // value; the columns after it move right, and the view scrolls as far.
    const int before = header.length();
    emit header.sectionHandleDoubleClicked(0);
    QCoreApplication::processEvents();
    ASSERT_GT(header.length(), before + 100);
    expectLastInView();
}

TEST_F(ReportViewTest, GridOutlivesItsViewAndViewOutlivesItsGrid)
{
    test::loadSampleReport(grid());
    m_window.reset();
    call(grid(), contract::grid::kRebuildRows); // must not reach the destroyed view
    EXPECT_EQ(test::rowNames(grid()).size(), 6);

    auto window = std::make_unique<QWidget>();
    RefPtr<Dispatch> other = createReportControl(window.get()).second;
    test::loadSampleReport(*other);
    other.reset();
    EXPECT_EQ(window->findChild<ReportView*>()->reportModel()->rowCount(), 6);
}

} // namespace
} // namespace report
