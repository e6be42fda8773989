// The selection follows the current row as the keys move it, as in any
// list with extended selection: Home, End, Ctrl+Home, Ctrl+End, Page Up and
// Page Down select the row they reach, so that Ctrl+C copies what is in sight.
// Shift extends the selection instead, and Ctrl with the paging keys moves
// the current row alone.

#include "automation/late_bound.h"
#include "report/contract.h"
#include "tests/report/view_fixture.h"
#include "tests/support/printers.h"

#include <QItemSelectionModel>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace report {
namespace {

using namespace automation;

class KeyboardSelectionTest : public test::ViewFixture {
protected:
    void SetUp() override
    {
        loadPeople(200);
        put(grid(), contract::grid::kFullRowSelection, Boolean::True);
        showView(400, 300);
        startInTheMiddle();
    }
    void startInTheMiddle() const
    {
        view().setFocus();
        const QModelIndex start = view().model()->index(kStart, 0);
        view().selectionModel()->setCurrentIndex(
            start, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    [[nodiscard]] std::set<int> selectedRows() const
    {
        std::set<int> rows;
        for (const QModelIndex& index : view().selectionModel()->selectedRows())
            rows.insert(index.row());
        return rows;
    }

    static constexpr int kStart = 100;
};

TEST_F(KeyboardSelectionTest, TheRowAKeyReachesIsSelected)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool down; // the row reached lies below the start
        bool end; // it is the last row, or the first
    };
    const Case cases[] = {
        { "home", Qt::Key_Home, Qt::NoModifier, false, true },
        { "end", Qt::Key_End, Qt::NoModifier, true, true },
        { "ctrl_home", Qt::Key_Home, Qt::ControlModifier, false, true },
        { "ctrl_end", Qt::Key_End, Qt::ControlModifier, true, true },
        { "page_up", Qt::Key_PageUp, Qt::NoModifier, false, false },
        { "page_down", Qt::Key_PageDown, Qt::NoModifier, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startInTheMiddle();
        QTest::keyClick(&view(), c.key, c.modifiers);
        const int row = view().currentIndex().row();
        if (c.end)
            EXPECT_EQ(row, c.down ? view().model()->rowCount() - 1 : 0);
        else
            EXPECT_TRUE(c.down ? row > kStart : row < kStart) << row;
        EXPECT_EQ(selectedRows(), std::set<int> { row });
    }
}

TEST_F(KeyboardSelectionTest, ShiftExtendsAndCtrlWithThePagingKeysMovesAlone)
{
    QTest::keyClick(&view(), Qt::Key_PageDown, Qt::ShiftModifier);
    const int below = view().currentIndex().row();
    ASSERT_GT(below, kStart);
    EXPECT_EQ(selectedRows().size(), std::size_t(below - kStart + 1));

    startInTheMiddle();
    QTest::keyClick(&view(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), std::set<int> { kStart });
}

} // namespace
} // namespace report
