// Choosing rows as on any desktop and copying them: Shift and Ctrl with the
// mouse and the arrows, Ctrl+A, and Ctrl+C read back from the clipboard as
// tab-separated text in the shown order, at the sample's size and at 100,000.

#include "automation/late_bound.h"
#include "report/contract.h"
#include "report/row_copy.h"
#include "tests/report/sample_report.h"
#include "tests/report/view_fixture.h"
#include "tests/support/printers.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

namespace report {
namespace {

using namespace automation;

class CopyRowsTest : public test::ViewFixture {
protected:
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) const
    {
        const QRect rect = view().visualRect(tableModel().index(row, 0));
        QTest::mouseClick(view().viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    QString copied() const
    {
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    }
    // The header line and the sample records `records`, as Ctrl+C should copy them.
    static QString sampleLines(const std::vector<int>& records)
    {
        QString text = u"Name\tAge\tBirth\n"_qs;
        for (const int r : records)
            text += testsupport::kSampleRecords[r].join(u'\t') + u'\n';
        return text;
    }
};

TEST_F(CopyRowsTest, ShiftCtrlArrowsAndCtrlAChooseTheRowsCtrlCCopies)
{
    test::loadSampleReport(grid());
    showView(640, 300);
    view().setFocus();
    clickRow(1);
    clickRow(3, Qt::ShiftModifier);
    EXPECT_EQ(copied(), sampleLines({ 1, 2, 3 }));
    clickRow(5, Qt::ControlModifier);
    clickRow(2, Qt::ControlModifier); // takes it away
    EXPECT_EQ(copied(), sampleLines({ 1, 3, 5 }));

    clickRow(0);
    QTest::keyClick(&view(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(copied(), sampleLines({ 0, 1 }));

    QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(copied(), sampleLines({ 0, 1, 2, 3, 4, 5 }));

    // In the shown order, after a sort by name descending.
    const QHeaderView& header = *view().horizontalHeader();
    const QPoint centre(header.sectionViewportPosition(0) + 10, header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, centre);
    std::vector<int> shown;
    for (int row = 0; row < tableModel().rowCount(); ++row)
        shown.push_back(tableModel().recordAt(row));
    ASSERT_NE(shown, (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(copied(), sampleLines(shown));

    // Nothing selected: the current cell alone, as before.
    view().selectionModel()->clearSelection();
    view().setCurrentIndex(tableModel().index(0, 1));
    view().selectionModel()->clearSelection();
    EXPECT_EQ(copied(), testsupport::kSampleRecords[shown[0]][1]);
}

TEST_F(CopyRowsTest, ValuesThatWouldBreakTheTableAreQuoted)
{
    EXPECT_EQ(tabSeparatedField(u"plain"_qs), u"plain"_qs);
    EXPECT_EQ(tabSeparatedField(u"a\tb"_qs), u"\"a\tb\""_qs);
    EXPECT_EQ(tabSeparatedField(u"two\nlines"_qs), u"\"two\nlines\""_qs);
    EXPECT_EQ(tabSeparatedField(u"say \"hi\""_qs), u"\"say \"\"hi\"\"\""_qs);
    EXPECT_EQ(tabSeparatedField(u"a, b"_qs), u"a, b"_qs);
}

TEST_F(CopyRowsTest, AHundredThousandRows)
{
    loadPeople(100000);
    put(grid(), contract::grid::kFullRowSelection, Boolean::True);
    call(grid(), contract::grid::kLoaded);
    showView(400, 300);
    view().setFocus();
    QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
    const QStringList lines = copied().split(u'\n');
    ASSERT_EQ(lines.size(), 100002); // the header, the rows and the empty text after the last break
    EXPECT_EQ(lines[0], u"Name"_qs);
    EXPECT_EQ(lines[1], u"Person 000"_qs);
    EXPECT_EQ(lines[100000], u"Person 99999"_qs);
    EXPECT_TRUE(lines.back().isEmpty());
}

} // namespace
} // namespace report
