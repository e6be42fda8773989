// The status line after the user sorts or copies in the grid itself: the
// column, its kind, the order and the time; or the records copied. Both for
// the sample's grid and for the new grid a file brings.

#include "tests/form1/load_fixture.h"

#include "form1/grid_notices.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace form1::testing {
namespace {

void clickHeader(LoadFixture& fixture, int column)
{
    auto* view = qobject_cast<QTableView*>(fixture.grid());
    QHeaderView& header = *view->horizontalHeader();
    const QPoint centre(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, 5);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, centre);
}

// The line with its duration, which varies, as "<time>".
std::string withoutTime(const QString& line)
{
    static const QRegularExpression time(QStringLiteral(" · [0-9.]+ (ms|s)$"));
    QString shown = line;
    return shown.replace(time, QStringLiteral(" · <time>")).toStdString();
}

TEST(GridNotices, EachHeaderClickSaysHowTheRowsWereSorted)
{
    LoadFixture fixture;
    const char* const afterClicks[] = { "Sorted by Name (text), ascending · <time>",
        "Sorted by Name (text), descending · <time>", "Back in the file's order · <time>" };
    for (const char* expected : afterClicks) {
        clickHeader(fixture, 0);
        EXPECT_EQ(withoutTime(fixture.status()), expected);
    }
    clickHeader(fixture, 1);
    EXPECT_EQ(withoutTime(fixture.status()), "Sorted by Age (numbers), ascending · <time>");
}

TEST(GridNotices, ALoadedFilesGridSaysItsSortsAndCopies)
{
    LoadFixture fixture;
    fixture.load(fixture.write(u"amounts.csv"_qs, "Amount;Name\n1.234,50;a\n99,00;b\n-5,10;c\n"));
    clickHeader(fixture, 0);
    EXPECT_EQ(withoutTime(fixture.status()), "Sorted by Amount (numbers), ascending · <time>");
    QTest::keyClick(fixture.grid(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(fixture.grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(fixture.status().toStdString(), "3 records copied");
}

TEST(GridNotices, NamesTheCountAsTheStatusLineDoes)
{
    EXPECT_EQ(GridNotices::copiedNotice(1).toStdString(), "1 record copied");
    EXPECT_EQ(GridNotices::copiedNotice(1204).toStdString(), "1,204 records copied");
    EXPECT_EQ(GridNotices::sortedNotice(u"Amount"_qs, u"numbers"_qs, true, 0.21).toStdString(),
        "Sorted by Amount (numbers), descending · 210 ms");
}

} // namespace
} // namespace form1::testing
