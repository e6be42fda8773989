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
#include <QKeyEvent>
#include <QMimeData>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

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
    const struct {
        const char* name;
        const char16_t* value;
        const char* copied;
    } cases[] = {
        { "plain", u"plain", "plain" },
        { "tab", u"a\tb", "\"a\tb\"" },
        { "line_break", u"two\nlines", "\"two\nlines\"" },
        { "carriage_return", u"two\rlines", "\"two\rlines\"" },
        { "quotes", u"say \"hi\"", "\"say \"\"hi\"\"\"" },
        { "quote_last", u"\"", "\"\"\"\"" },
        { "comma", u"a, b", "a, b" },
        { "beyond_latin1", u"Łukasz\t😀", "\"\xC5\x81ukasz\t\xF0\x9F\x98\x80\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text = tabSeparatedUtf8(
            { u"A"_qs, u"B"_qs }, 1,
            [&](qsizetype, qsizetype column) { return column == 0 ? QString::fromUtf16(c.value) : u"x"_qs; },
            [](qsizetype) { return true; });
        EXPECT_EQ(text, QByteArray("A\tB\n") + c.copied + "\tx\n");
    }
}

// A long copy shows its progress, and Esc on it leaves the clipboard as it
// was; the progress is told to show at once, and events are handled only
// while it shows, so the Esc posted here reaches it. A copy that runs to its
// end keeps the text as UTF-8 with no room to spare.
TEST_F(CopyRowsTest, EscOnACopysProgressLeavesTheClipboardAsItWas)
{
    loadPeople(100000);
    call(grid(), contract::grid::kLoaded);
    showView(400, 300);
    view().setFocus();
    view().setCopyProgressAfter(std::chrono::milliseconds(0));
    QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(u"before"_qs);
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(progress, nullptr) << "no progress shows while the copy runs";
        shown = progress->labelText();
        QTest::keyClick(progress, Qt::Key_Escape);
    });
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(shown, u"Copying 100,000 rows…"_qs);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_qs);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(u"text/plain"_qs);
    EXPECT_TRUE(bytes.startsWith("Name\nPerson 000\n"));
    EXPECT_EQ(bytes.count('\n'), 100001);
    EXPECT_LE(bytes.capacity(), bytes.size() + 64);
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

// The copy turns the event loop while its progress shows, and a load that
// ends then puts a new grid in the old one's place, deleting the view whose
// Ctrl+C is still being handled. The copy goes on over what it took when the
// key was pressed, and touches nothing of the view after.
TEST_F(CopyRowsTest, ACopyOutlivesTheViewItCameFrom)
{
    loadPeople(100000);
    showView(400, 300);
    view().setFocus();
    view().setCopyProgressAfter(std::chrono::milliseconds(0));
    QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
    bool replaced = false;
    QTimer::singleShot(0, [&] {
        delete m_view;
        m_view = nullptr;
        m_grid.reset();
        replaced = true;
    });
    // Sent rather than clicked: a click would also send the release to the view that went.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(m_view, &press);
    ASSERT_TRUE(replaced);
    const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(u"text/plain"_qs);
    EXPECT_TRUE(bytes.startsWith("Name\nPerson 000\n"));
    EXPECT_TRUE(bytes.endsWith("Person 99999\n"));
    EXPECT_EQ(bytes.count('\n'), 100001);
}

} // namespace
} // namespace report
