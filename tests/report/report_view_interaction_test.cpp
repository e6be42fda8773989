// The grid's view as the user handles it: dragged widths, what a rebuild
// keeps, the empty-result note and sorting by the header. Everything goes
// through the real view, offscreen.

#include "automation/late_bound.h"
#include "report/contract.h"
#include "tests/report/sample_report.h"
#include "tests/report/view_fixture.h"
#include "tests/support/printers.h"

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace report {
namespace {

using namespace automation;

class ViewUseTest : public test::ViewFixture {
protected:
    QHeaderView& header() const { return *view().horizontalHeader(); }
    std::vector<int> sizes() const
    {
        return { header().sectionSize(0), header().sectionSize(1), header().sectionSize(2) };
    }
    // The point on the header's right border of `column`, where a drag resizes it.
    QPoint borderOf(int column) const
    {
        const int x = header().sectionViewportPosition(column) + header().sectionSize(column) - 1;
        return { x, header().height() / 2 };
    }
    void clickHeader(int column) const
    {
        const QPoint centre(header().sectionViewportPosition(column) + header().sectionSize(column) / 2,
            header().height() / 2);
        QTest::mouseClick(header().viewport(), Qt::LeftButton, {}, centre);
    }
    void clickCell(int row, int column, Qt::KeyboardModifiers modifiers = {}) const
    {
        const QRect rect = view().visualRect(tableModel().index(row, column));
        QTest::mouseClick(view().viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    int rowShowing(const QString& name) const
    {
        for (int row = 0; row < tableModel().rowCount(); ++row)
            if (cell(row, 0) == name)
                return row;
        return -1;
    }
    QStringList selectedNames() const
    {
        QStringList names;
        for (const QModelIndex& index : view().selectionModel()->selectedRows())
            names << cell(index.row(), 0);
        names.sort();
        return names;
    }
};

// --- Widths -----------------------------------------------------------------

struct DragCase {
    const char* name;
    int column;
    int delta;
};
void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << c.name;
}

class DraggedWidth : public ViewUseTest, public ::testing::WithParamInterface<DragCase> { };

TEST_P(DraggedWidth, BecomesWeight)
{
    const DragCase& drag = GetParam();
    test::loadSampleReport(grid());
    showView(640, 300);
    const std::vector<int> before = sizes();
    const int width = view().viewport()->width();

    const QPoint from = borderOf(drag.column);
    QTest::mousePress(header().viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(header().viewport(), from + QPoint(drag.delta, 0));
    QTest::mouseRelease(header().viewport(), Qt::LeftButton, {}, from + QPoint(drag.delta, 0));

    const std::vector<int> after = sizes();
    EXPECT_NEAR(after[drag.column], before[drag.column] + drag.delta, 1);
    EXPECT_EQ(std::accumulate(after.begin(), after.end(), 0), width) << "a gap or an overflow";
    // The columns that gave way did so alike (they were alike), the others stayed.
    const int giving = drag.column == 2 ? 0 : drag.column + 1;
    for (int c = 0; c < 3; ++c) {
        if (c == drag.column)
            continue;
        if (c >= giving && (drag.column == 2 ? c < 2 : true))
            EXPECT_NEAR(after[c], after[giving], 1) << "column " << c;
        else
            EXPECT_EQ(after[c], before[c]) << "column " << c;
    }

    // The dragged widths are weights now: a resize and a rebuild keep the shares.
    view().resize(400, 300);
    call(grid(), contract::grid::kRebuildRows);
    const int narrow = view().viewport()->width();
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(header().sectionSize(c), after[c] * double(narrow) / width, 1.5) << "column " << c;
    EXPECT_EQ(header().length(), narrow);
}

INSTANTIATE_TEST_SUITE_P(Columns, DraggedWidth,
    ::testing::Values(DragCase { "FirstWider", 0, 100 }, DragCase { "MiddleNarrower", 1, -80 },
        DragCase { "LastWider", 2, 60 }),
    [](const auto& info) { return std::string(info.param.name); });

// A drag always resizes: past the view's edge the others stay at their
// minimums and the view scrolls, and a narrower window keeps it so.
TEST_F(ViewUseTest, DragPastTheEdgeScrolls)
{
    test::loadSampleReport(grid());
    showView(640, 300);
    const int before = header().sectionSize(0);
    const QPoint from = borderOf(0);
    QTest::mousePress(header().viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(header().viewport(), from + QPoint(2000, 0));
    QTest::mouseRelease(header().viewport(), Qt::LeftButton, {}, from + QPoint(2000, 0));
    EXPECT_EQ(header().sectionSize(0), before + 2000);

    for (const int width : { 640, 300 }) {
        SCOPED_TRACE(testing::Message() << "view width " << width);
        view().resize(width, 300);
        QApplication::processEvents();
        EXPECT_EQ(header().sectionSize(0), before + 2000);
        EXPECT_GT(header().sectionSize(1), header().minimumSectionSize());
        EXPECT_GT(header().length(), view().viewport()->width());
        // The scroll bar comes once the view has settled its range.
        EXPECT_TRUE(QTest::qWaitFor([this] { return view().horizontalScrollBar()->isVisible(); }, 1000));
    }
}

// A double click on a border fits the column to what it shows, and the
// columns after it give way.
TEST_F(ViewUseTest, DoubleClickOnABorderFitsTheColumn)
{
    test::loadSampleReport(grid());
    showView(640, 300);
    QTest::mouseDClick(header().viewport(), Qt::LeftButton, {}, borderOf(1));
    int widest = header().sectionSizeHint(1);
    for (int row = 0; row < tableModel().rowCount(); ++row)
        widest = std::max(widest, view().sizeHintForIndex(tableModel().index(row, 1)).width());
    // The view counts one pixel more for the grid line.
    EXPECT_GE(header().sectionSize(1), widest);
    EXPECT_LE(header().sectionSize(1), widest + 1);
    EXPECT_EQ(header().length(), view().viewport()->width());
}

// --- What a rebuild keeps -----------------------------------------------------

struct KeepCase {
    const char* name;
    std::vector<int> clicked; // sample records, in click order; the last is current
    const char16_t* filter;
    bool multiple;
};
void PrintTo(const KeepCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeptSelection : public ViewUseTest, public ::testing::WithParamInterface<KeepCase> { };

TEST_P(KeptSelection, FollowsRecords)
{
    const KeepCase& keep = GetParam();
    test::loadSampleReport(grid());
    put(grid(), contract::grid::kClickTogglesSelection, keep.multiple ? Boolean::True : Boolean::False);
    showView(640, 300);
    QStringList kept;
    for (const int record : keep.clicked) {
        clickCell(record, 1, keep.multiple && !kept.empty() ? Qt::ControlModifier : Qt::NoModifier);
        kept << test::kSampleNames[record];
    }
    if (!keep.multiple)
        kept = QStringList { kept.back() };
    const QString current = test::kSampleNames[keep.clicked.back()];

    filterBy(QString::fromUtf16(keep.filter));
    QApplication::processEvents();

    const QStringList shown = test::rowNames(grid());
    QStringList expected;
    for (const QString& name : kept)
        if (shown.contains(name))
            expected << name;
    expected.sort();
    EXPECT_EQ(selectedNames(), expected);
    // A current record that went leaves the choice of a new current cell to
    // Qt, which takes the first without selecting it.
    if (shown.contains(current)) {
        const QModelIndex now = view().currentIndex();
        ASSERT_TRUE(now.isValid());
        EXPECT_EQ(cell(now.row(), 0), current);
        EXPECT_EQ(now.column(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Rebuild, KeptSelection,
    ::testing::Values(KeepCase { "StillShownMovesUp", { 3 }, u"a", false },
        KeepCase { "FilteredOutIsDropped", { 1 }, u"a", false },
        KeepCase { "SurvivorsOfSeveral", { 1, 3, 4 }, u"a", true },
        KeepCase { "NoneSurvive", { 0, 2 }, u"zz", true }, KeepCase { "AllStay", { 2, 5 }, u"", true }),
    [](const auto& info) { return std::string(info.param.name); });

// A narrower result keeps the top record on top; a wider one keeps the
// current record in sight, or starts at the top when there is none; a sort
// starts at the top unless rows are selected.
TEST_F(ViewUseTest, WhereTheViewStandsAfterARebuild)
{
    loadPeople(300);
    showView(400, 200);
    const auto topName = [this] { return cell(view().rowAt(0), 0); };
    const auto inSight = [this](const QString& name) {
        const QRect rect = view().visualRect(tableModel().index(rowShowing(name), 0));
        return view().viewport()->rect().contains(rect);
    };
    view().scrollTo(tableModel().index(150, 0), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(topName(), "Person 150");

    filterBy(u"Person 1"_qs); // 100 to 199 stay; 150 moves up to row 50
    QApplication::processEvents();
    EXPECT_EQ(topName(), "Person 150");
    view().selectionModel()->clear();
    filterBy(u""_qs);
    QApplication::processEvents();
    EXPECT_EQ(topName(), "Person 000") << "no current record";

    view().scrollTo(tableModel().index(150, 0), QAbstractItemView::PositionAtTop);
    clickHeader(0); // ascending: the same order, but a sort
    EXPECT_EQ(topName(), "Person 000") << "sorted with nothing selected";

    view().scrollTo(tableModel().index(240, 0), QAbstractItemView::PositionAtTop);
    clickCell(view().rowAt(0) + 2, 0);
    ASSERT_EQ(selectedNames(), QStringList { u"Person 242"_qs });
    filterBy(u"Person 24"_qs);
    filterBy(u""_qs);
    QApplication::processEvents();
    EXPECT_TRUE(inSight(u"Person 242"_qs)) << "top " << topName().toStdString();
    EXPECT_NE(topName(), "Person 000");

    clickHeader(0); // descending: 242 moves to row 57
    QApplication::processEvents();
    EXPECT_TRUE(inSight(u"Person 242"_qs)) << "top " << topName().toStdString();
}

// --- The empty result ---------------------------------------------------------

TEST_F(ViewUseTest, NoRecordsMatchNote)
{
    showView(640, 300);
    const QLabel* note = view().findChild<QLabel*>();
    ASSERT_NE(note, nullptr);
    call(grid(), contract::grid::kRebuildRows);
    EXPECT_FALSE(note->isVisible()) << "an empty grid has nothing to match";

    test::loadSampleReport(grid());
    EXPECT_FALSE(note->isVisible());
    filterBy(u"no such text"_qs);
    ASSERT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), "No records match");
    EXPECT_EQ(note->alignment(), Qt::AlignCenter);
    EXPECT_EQ(note->geometry(), view().viewport()->rect());

    filterBy(u"a"_qs);
    EXPECT_FALSE(note->isVisible());
}

// --- Sorting ------------------------------------------------------------------

QStringList sortedByCollation(const QStringList& keys, const QStringList& names, Qt::SortOrder order)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<int> at(static_cast<std::size_t>(keys.size()));
    std::iota(at.begin(), at.end(), 0);
    std::stable_sort(at.begin(), at.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? collator.compare(keys[a], keys[b]) < 0
                                           : collator.compare(keys[b], keys[a]) < 0;
    });
    QStringList sorted;
    for (const int i : at)
        sorted << names[i];
    return sorted;
}

TEST_F(ViewUseTest, HeaderClicksSortAndReverse)
{
    test::loadSampleReport(grid());
    showView(640, 300);
    put(*test::recordAt(grid(), 2), contract::record::kVisible, Boolean::False);
    filterBy(u"e"_qs);
    const QStringList filtered = test::rowNames(grid());
    QStringList ages;
    for (const QString& name : filtered)
        ages << cell(rowShowing(name), 1);
    clickCell(rowShowing(u"Teun, van Hemmelen"_qs), 0);

    struct Step {
        const char* name;
        int column;
        Qt::SortOrder order;
        QStringList keys;
    };
    for (const Step& step : { Step { "age ascending", 1, Qt::AscendingOrder, ages },
             Step { "age descending", 1, Qt::DescendingOrder, ages },
             Step { "name ascending", 0, Qt::AscendingOrder, filtered },
             Step { "name descending", 0, Qt::DescendingOrder, filtered } }) {
        SCOPED_TRACE(step.name);
        clickHeader(step.column);
        const QStringList expected = sortedByCollation(step.keys, filtered, step.order);
        EXPECT_EQ(test::rowNames(grid()), expected);
        QStringList shown;
        for (int row = 0; row < tableModel().rowCount(); ++row)
            shown << cell(row, 0);
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(header().sortIndicatorSection(), step.column);
        EXPECT_EQ(header().sortIndicatorOrder(), step.order);
        EXPECT_EQ(selectedNames(), QStringList { u"Teun, van Hemmelen"_qs });
    }
    EXPECT_EQ(get(grid(), contract::grid::kFilterText), Variant(u"e"_qs));
    const RefPtr<Dispatch> records = getObject(grid(), contract::grid::kRecords, contract::kIidRecords);
    EXPECT_EQ(get(*records, contract::records::kHiddenCount), Variant(std::int32_t { 1 }));

    filterBy(u""_qs); // the chosen order outlives a rebuild
    QStringList visible = test::kSampleNames;
    visible.removeAt(2);
    EXPECT_EQ(test::rowNames(grid()), sortedByCollation(visible, visible, Qt::DescendingOrder));
}

// Equal texts keep record order, whatever order the rows were shown in
// before; the grid model sorting the shown rows as they stand breaks this.
TEST_F(ViewUseTest, SortTiesKeepRecordOrder)
{
    test::loadSampleReport(grid());
    showView(640, 300);
    QStringList ages;
    for (const QString& name : test::kSampleNames)
        ages << cell(rowShowing(name), 1);
    clickHeader(0);
    clickHeader(0); // names descending, against record order
    clickHeader(1);
    EXPECT_EQ(test::rowNames(grid()), sortedByCollation(ages, test::kSampleNames, Qt::AscendingOrder));
}

// The indicator shows the grid's order, also where the order was chosen
// before the view came or other than by a click.
TEST_F(ViewUseTest, SortIndicatorFollowsTheGridsOrder)
{
    test::loadSampleReport(grid());
    m_grid->model()->setSort(1, Qt::DescendingOrder);
    EXPECT_EQ(header().sortIndicatorSection(), 1);
    EXPECT_EQ(header().sortIndicatorOrder(), Qt::DescendingOrder);

    auto* second = new ReportView(m_grid, m_window.get());
    EXPECT_EQ(second->horizontalHeader()->sortIndicatorSection(), 1);
    EXPECT_EQ(second->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    m_grid->model()->setSort(-1, Qt::AscendingOrder);
    EXPECT_EQ(second->horizontalHeader()->sortIndicatorSection(), -1);
}

TEST_F(ViewUseTest, SelectingLeavesTheHeadersPlain)
{
    test::loadSampleReport(grid());
    showView(640, 300);
    clickCell(2, 1);
    EXPECT_FALSE(header().highlightSections());
    EXPECT_FALSE(view().verticalHeader()->highlightSections());
}

} // namespace
} // namespace report
