// Every message the README lists, status or error, reads whole at the
// window's design size: one too long for the strip's line takes a second
// line, lent from the bottom of the grid above the strip, and no size
// changes, so neither the band nor the sample's look does, and the window
// with its own short line again is as it was.

#include "tests/form1/load_fixture.h"
#include "tests/support/printers.h"

#include "forms/status_strip.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace form1 {
namespace {

using testing::LoadFixture;

const char16_t* const kReadmeStatuses[] = {
    u"4 of 6 records shown · Grid FilterText \"e\" · 0.03 ms",
    u"2 of 6 records shown · 4 hidden by Custom Code, Reset shows them · 0.05 ms",
    u"1,000,000 records loaded from people.csv in 0.4 s",
    u"433,703 records saved to an.csv in 0.4 s · UTF-8 CSV",
    u"1,204 records saved to kunden.csv in 9 ms · as it was read: separated by \";\", Windows-1252, CRLF "
    u"line "
    u"ends, a \"sep=\" line",
    u"433,703 records saved to kunden.csv in 0.4 s · as it was read: separated by \";\", Windows-1252, CRLF "
    u"line ends, a \"sep=\" line",
    u"The pasted text was cut to 32,767 characters · 3 of 433,703 records shown · Grid FilterText \"Ber*\" · "
    u"433,700 "
    u"hidden by Custom Code, Reset shows them · 0.41 ms",
};

const char16_t* const kReadmeErrors[] = {
    u"Run-time error '93': Invalid pattern string",
    u"Cannot open people.csv: there is no such file",
    u"Cannot open people.csv: the file is empty; its first line must be the header",
    u"Cannot open people.csv: line 3 is not UTF-8 text · the text may be in another encoding · Ctrl+Shift+O "
    u"opens "
    u"it with options",
    u"Cannot open people.csv: line 2 holds a NUL byte, so this is not a text file · Ctrl+Shift+O opens it "
    u"with "
    u"options",
    u"Cannot open kunden.csv: line 2 has 2 fields, the header has 1 · the fields seem to be separated by "
    u"\";\" · "
    u"Ctrl+Shift+O opens it with options",
    u"Cannot open data.csv: line 2 has 31 fields, the header has 4 · the first line may not be the header · "
    u"Ctrl+Shift+O opens it with options",
    u"Cannot open zone.tab: line 27 has 6 fields, the header has 1 · the lines that start with \"#\" may be "
    u"comments · Ctrl+Shift+O opens it with options",
    u"Cannot open mixed.csv: line 812 is not UTF-8 text, though the lines before it are · Ctrl+Shift+O opens "
    u"it "
    u"with options",
    u"Cannot open data.xlsx: it is an Excel workbook, not a text table; save it as CSV from the spreadsheet",
    u"Cannot open report.pdf: it is a PDF document, not a text table; export its table as CSV from the "
    u"program "
    u"that made it",
};

QLabel* overflowLine(LoadFixture& fixture)
{
    return fixture.top().findChild<QLabel*>(u"overflowLine"_qs);
}

bool overflowHidden(LoadFixture& fixture)
{
    return overflowLine(fixture) == nullptr || overflowLine(fixture)->isHidden();
}

// The text of `line` is read whole: on its own line where that holds it,
// else on the two lines of the overflow, with no size of the window changed.
void expectReadWhole(
    LoadFixture& fixture, const QLabel& line, const QSize& windowSize, const QSize& clientSize)
{
    QWidget& window = fixture.top();
    const QWidget* client = static_cast<QMainWindow&>(window).centralWidget();
    EXPECT_EQ(window.size(), windowSize);
    EXPECT_EQ(client->size(), clientSize);
    if (line.fontMetrics().horizontalAdvance(line.text()) <= line.contentsRect().width()) {
        EXPECT_TRUE(overflowHidden(fixture));
        return;
    }
    QLabel* overflow = overflowLine(fixture);
    ASSERT_NE(overflow, nullptr) << "cut at the design size";
    EXPECT_TRUE(overflow->isVisible());
    EXPECT_EQ(overflow->text(), line.text());
    EXPECT_EQ(overflow->accessibleName(), line.accessibleName());
    const QRect box = overflow->contentsRect();
    const QRect needed = overflow->fontMetrics().boundingRect(box, Qt::TextWordWrap, overflow->text());
    EXPECT_LE(needed.height(), box.height()) << "cut at the design size";
    EXPECT_LE(needed.width(), box.width());
}

struct DesignSize {
    QSize window;
    QSize client;
    QImage look;
};

DesignSize designSize(LoadFixture& fixture)
{
    QWidget& window = fixture.top();
    return { window.size(), static_cast<QMainWindow&>(window).centralWidget()->size(),
        window.grab().toImage() };
}

TEST(LongMessages, EveryListedErrorReadsWholeAtTheDesignSize)
{
    LoadFixture fixture;
    const DesignSize before = designSize(fixture);
    EXPECT_TRUE(overflowHidden(fixture));

    for (const char16_t* message : kReadmeErrors) {
        const QString text = QString::fromUtf16(message);
        SCOPED_TRACE(text.toStdString());
        fixture.window().form().reportError(text);
        QApplication::processEvents();
        const QLabel* strip = fixture.top().findChild<QLabel*>(u"errorStrip"_qs);
        EXPECT_TRUE(strip->text().startsWith(text));
        expectReadWhole(fixture, *strip, before.window, before.client);
    }

    fixture.window().form().reportError({});
    QApplication::processEvents();
    EXPECT_TRUE(overflowHidden(fixture));
    EXPECT_EQ(fixture.top().grab().toImage(), before.look)
        << "the window without an error looks other than before";
}

TEST(LongMessages, EveryListedStatusReadsWholeAtTheDesignSize)
{
    LoadFixture fixture;
    const DesignSize before = designSize(fixture);
    forms::StatusStrip& strip = fixture.window().form().statusStrip();
    const QString ownLine = strip.status();
    const QLabel* line = fixture.top().findChild<QLabel*>(u"statusLine"_qs);

    for (const char16_t* message : kReadmeStatuses) {
        const QString text = QString::fromUtf16(message);
        SCOPED_TRACE(text.toStdString());
        strip.setStatus(text);
        QApplication::processEvents();
        EXPECT_EQ(line->text(), text);
        expectReadWhole(fixture, *line, before.window, before.client);
    }

    strip.setStatus(ownLine);
    QApplication::processEvents();
    EXPECT_TRUE(overflowHidden(fixture));
    EXPECT_EQ(fixture.top().grab().toImage(), before.look)
        << "the window with its own line looks other than before";
}

// A line that needs two at the design size takes them, and gives them back
// when a progress bar beside it or a short line follows.
TEST(LongMessages, ALongStatusLineTakesTwoLinesAndGivesThemBack)
{
    LoadFixture fixture;
    forms::StatusStrip& strip = fixture.window().form().statusStrip();
    const QLabel* line = fixture.top().findChild<QLabel*>(u"statusLine"_qs);
    const QString saved = QString::fromUtf16(kReadmeStatuses[6]);
    ASSERT_GT(line->fontMetrics().horizontalAdvance(saved), line->contentsRect().width())
        << "the line fits one at the design size and shows nothing here";

    strip.setStatus(saved);
    QApplication::processEvents();
    ASSERT_NE(overflowLine(fixture), nullptr);
    EXPECT_TRUE(overflowLine(fixture)->isVisible());
    EXPECT_EQ(overflowLine(fixture)->text(), saved);
    const QRect overflow = overflowLine(fixture)->geometry();
    EXPECT_EQ(overflow.bottom(), line->mapTo(&fixture.top(), line->rect().bottomLeft()).y());
    EXPECT_EQ(overflow.height(), 2 * line->height());

    strip.showProgress(u"12,288 records read"_qs, 0.25);
    QApplication::processEvents();
    EXPECT_EQ(overflowLine(fixture)->width(), line->width())
        << "the overflow is wider than the line beside the bar";
    strip.hideProgress();

    strip.setStatus(u"6 of 6 records shown"_qs);
    QApplication::processEvents();
    EXPECT_TRUE(overflowLine(fixture)->isHidden());
}

} // namespace
} // namespace form1
