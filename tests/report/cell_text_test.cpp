// What a cell shows of a long value, and that the view paints only that
// while its model keeps the whole value.

#include "automation/late_bound.h"
#include "report/cell_text.h"
#include "report/contract.h"
#include "tests/report/view_fixture.h"
#include "tests/support/printers.h"

#include <QAbstractItemDelegate>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace report {
namespace {

using namespace automation;

const QString kMegabyte = QString(1 << 20, u'x');

TEST(CellText, ShowsTheFirstLineUpToAThousandCharacters)
{
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    const struct {
        const char* name;
        QString value;
        QString shown;
    } cases[] = {
        { "Short", u"Hollick, Brandt"_qs, u"Hollick, Brandt"_qs },
        { "Empty", QString(), QString() },
        { "ExactlyTheLimit", QString(1000, u'a'), QString(1000, u'a') },
        { "OneOver", QString(1001, u'a'), QString(1000, u'a') + u'…' },
        { "Megabyte", kMegabyte, QString(1000, u'x') + u'…' },
        { "SecondLine", u"first\nsecond"_qs, u"first…"_qs },
        { "CarriageReturn", u"first\r\nsecond"_qs, u"first…"_qs },
        { "BreakAtTheEnd", u"line\n"_qs, u"line…"_qs },
        { "PairAtTheCut", QString(999, u'a') + emoji, QString(999, u'a') + u'…' },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownText(c.value), c.shown);
        EXPECT_EQ(isCut(c.value), c.shown != c.value);
    }
    EXPECT_EQ(toolTipText(u"a\nb"_qs), u"a\nb"_qs);
}

// A tool tip is as wide as its longest line, so a long line would run off the
// screen: its lines are broken where a line may break, or anywhere in a run
// that has no such place, and nothing of the text is lost.
TEST(CellText, ToolTipLinesFitOnTheScreen)
{
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    QString words;
    while (words.size() < 1500)
        words += u"Pendry, Tobin 18-10-1968 "_qs;
    const struct {
        const char* name;
        QString value;
        QString text; // the tool tip with its added breaks taken out
    } cases[] = {
        { "Megabyte", kMegabyte, QString(4000, u'x') + u'…' },
        { "Words", words, words },
        { "PairsOnly", QString(1000, u' ').replace(u' ', emoji), QString(1000, u' ').replace(u' ', emoji) },
        { "ShortLinesKept", u"a\nb\r\nc"_qs, u"a\nb\r\nc"_qs },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tip = toolTipText(c.value);
        QString joined;
        for (const QStringView line : QStringView(tip).split(u'\n')) {
            EXPECT_LE(line.size(), kToolTipLineLength) << line.first(20).toString().toStdString();
            EXPECT_FALSE(!line.isEmpty() && line.back().isHighSurrogate()) << "half a character at a break";
            joined += line;
        }
        QString expected = c.text;
        EXPECT_EQ(joined, expected.remove(u'\n'));
    }
    // Words are not split where a space is at hand.
    const QString wordsTip = toolTipText(words);
    for (const QStringView line : QStringView(wordsTip).split(u'\n'))
        EXPECT_TRUE(line.endsWith(u' ') || words.endsWith(line)) << line.toString().toStdString();
}

class LongValueViewTest : public test::ViewFixture { };

TEST_F(LongValueViewTest, ViewShowsTheCutTextAndTheModelTheWhole)
{
    call(*columns(), contract::columns::kAdd,
        { std::int32_t { 0 }, u"Notes", std::int32_t { 250 }, Boolean::True });
    const RefPtr<Dispatch> records = getObject(grid(), contract::grid::kRecords, contract::kIidRecords);
    const Variant record = call(*records, contract::records::kAdd);
    callByName(record, contract::record::kAddItem, { kMegabyte });
    call(grid(), contract::grid::kLoaded);
    call(grid(), contract::grid::kRebuildRows);
    showView(400, 200);

    const QModelIndex index = tableModel().index(0, 0);
    EXPECT_EQ(cell(0, 0).size(), kMegabyte.size());
    EXPECT_EQ(tableModel().data(index, Qt::ToolTipRole).toString(), toolTipText(kMegabyte));
    // The delegate measures what it paints: a thousand characters, not a million.
    QStyleOptionViewItem option;
    option.initFrom(&view());
    const int width = view().itemDelegate()->sizeHint(option, index).width();
    const int thousand = view().fontMetrics().horizontalAdvance(QString(1000, u'x'));
    EXPECT_LT(width, thousand * 2);
    EXPECT_GE(width, thousand);

    filterBy(u"xxx"_qs); // filters see the whole value
    EXPECT_EQ(tableModel().rowCount(), 1);
}

} // namespace
} // namespace report
