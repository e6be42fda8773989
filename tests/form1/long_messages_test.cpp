// Every error the README lists reads whole at the window's design size: one
// too long for the strip's line takes a second line, lent from the bottom of
// the grid above the strip, and no size changes, so neither the band nor the
// sample's look does, and the window without an error is as it was.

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

const char16_t* const kReadmeErrors[] = {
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
    return fixture.top().findChild<QLabel*>(u"errorOverflow"_qs);
}

TEST(LongMessages, EveryListedErrorReadsWholeAtTheDesignSize)
{
    LoadFixture fixture;
    QWidget& window = fixture.top();
    const QSize size = window.size();
    const QWidget* client = static_cast<QMainWindow&>(window).centralWidget();
    const QSize clientSize = client->size();
    const QImage before = window.grab().toImage();
    EXPECT_TRUE(overflowLine(fixture) == nullptr || overflowLine(fixture)->isHidden());

    for (const char16_t* message : kReadmeErrors) {
        const QString text = QString::fromUtf16(message);
        SCOPED_TRACE(text.toStdString());
        fixture.window().form().reportError(text);
        QApplication::processEvents();
        const QLabel* strip = window.findChild<QLabel*>(u"errorStrip"_qs);
        const bool fitsOneLine
            = strip->fontMetrics().horizontalAdvance(strip->text()) <= strip->contentsRect().width();
        QLabel* overflow = overflowLine(fixture);
        if (fitsOneLine) {
            EXPECT_TRUE(overflow == nullptr || overflow->isHidden());
            continue;
        }
        ASSERT_NE(overflow, nullptr);
        EXPECT_TRUE(overflow->isVisible());
        EXPECT_EQ(overflow->text(), strip->text());
        const QRect box = overflow->contentsRect();
        const QRect needed = overflow->fontMetrics().boundingRect(box, Qt::TextWordWrap, overflow->text());
        EXPECT_LE(needed.height(), box.height()) << "cut at the design size";
        EXPECT_LE(needed.width(), box.width());
        EXPECT_EQ(window.size(), size);
        EXPECT_EQ(client->size(), clientSize);
    }

    fixture.window().form().reportError({});
    QApplication::processEvents();
    EXPECT_TRUE(overflowLine(fixture)->isHidden());
    EXPECT_EQ(window.grab().toImage(), before) << "the window without an error looks other than before";
}

} // namespace
} // namespace form1
