// Every message the README lists, status or error, reads whole at the
// window's design size: one too long for the strip's line takes a second,
// the strip growing by it and the grid above giving it up, so that nothing
// covers the grid; the window keeps its size, and with its own short line
// again it is as it was, pixel for pixel.

#include "tests/form1/load_fixture.h"
#include "tests/support/printers.h"

#include "forms/status_strip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace form1 {
namespace {

using testing::LoadFixture;

// Long lines the README's list has no copy of: a save over the file read
// with its form named, and a filter line with every part it can have.
const char16_t* const kLongStatuses[] = {
    u"433,703 records saved to kunden.csv in 0.4 s · as it was read: separated by \";\", Windows-1252, CRLF "
    u"line ends, a \"sep=\" line",
    u"The pasted text was cut to 32,767 characters · 3 of 433,703 records shown · Grid FilterText \"Ber*\" · "
    u"433,700 hidden by Custom Code, Reset shows them · 0.41 ms",
};

struct ReadmeMessages {
    QStringList statuses;
    QStringList errors;
};

// The messages README.md shows, each an indented line of the paragraph
// "Messages." and the failed saves before it, so that a message added there
// is tried here too.
ReadmeMessages readmeMessages()
{
    QFile file(QStringLiteral(FILTERDEMO_SOURCE_DIR "/README.md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "no README.md";
    const QString readme = QString::fromUtf8(file.readAll());
    const qsizetype from = readme.indexOf(u"A save that fails"_qs);
    const qsizetype to = readme.indexOf(u"A message about the file itself"_qs);
    ReadmeMessages messages;
    for (const QString& line : readme.mid(from, to - from).split(u'\n')) {
        if (!line.startsWith(u"    "_qs))
            continue;
        const QString message = line.trimmed();
        const bool error = message.startsWith(u"Cannot "_qs) || message.startsWith(u"Run-time error"_qs);
        (error ? messages.errors : messages.statuses).append(message);
    }
    return messages;
}

// An error as the form is told it: the form adds the records shown itself.
QString withoutRecordCount(const QString& error)
{
    const qsizetype last = error.lastIndexOf(u" · "_qs);
    return last > 0 && error.endsWith(u"records shown"_qs) ? error.left(last) : error;
}

// Every widget shown in the window, other than the grid, its parts and the
// widgets that hold it, that lies over part of the grid.
QStringList widgetsOverTheGrid(LoadFixture& fixture)
{
    QWidget& window = fixture.top();
    const QWidget* grid = fixture.grid();
    const QRect gridArea(grid->mapTo(&window, QPoint(0, 0)), grid->size());
    QStringList over;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        const bool related = widget == grid || grid->isAncestorOf(widget) || widget->isAncestorOf(grid);
        if (related || !widget->isVisible())
            continue;
        if (QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()).intersects(gridArea))
            over << widget->metaObject()->className() + (u" "_qs + widget->objectName());
    }
    return over;
}

int clientHeight(LoadFixture& fixture)
{
    return static_cast<QMainWindow&>(fixture.top()).centralWidget()->height();
}

// The text of `line` is read whole, on one line where that holds it, else
// on two, which the client area above gives up; the window keeps its size
// and nothing covers the grid.
void expectReadWhole(LoadFixture& fixture, const QLabel& line, const QSize& windowSize, int oneLineHeight,
    int designClientHeight)
{
    EXPECT_EQ(fixture.top().size(), windowSize);
    EXPECT_EQ(widgetsOverTheGrid(fixture), QStringList());
    EXPECT_EQ(line.toolTip(), line.text());
    // What the strip grew by, the client area gave up.
    EXPECT_EQ(clientHeight(fixture) + line.height(), designClientHeight + oneLineHeight);
    if (line.fontMetrics().horizontalAdvance(line.text()) <= line.contentsRect().width()) {
        EXPECT_EQ(line.height(), oneLineHeight);
        return;
    }
    EXPECT_GT(line.height(), oneLineHeight) << "a long line kept one line's height";
    EXPECT_TRUE(line.wordWrap());
    const QRect box = line.contentsRect();
    const QRect needed = line.fontMetrics().boundingRect(box, Qt::TextWordWrap, line.text());
    EXPECT_LE(needed.height(), box.height()) << "cut at the design size";
    EXPECT_LE(needed.width(), box.width());
}

struct DesignSize {
    QSize window;
    int client;
    int line;
    QImage look;
};

DesignSize designSize(LoadFixture& fixture)
{
    QWidget& window = fixture.top();
    return { window.size(), clientHeight(fixture), window.findChild<QLabel*>(u"statusLine"_qs)->height(),
        window.grab().toImage() };
}

TEST(LongMessages, EveryListedErrorReadsWholeAtTheDesignSize)
{
    LoadFixture fixture;
    const DesignSize before = designSize(fixture);

    const QStringList errors = readmeMessages().errors;
    ASSERT_TRUE(errors.contains(u"Cannot open big.csv: not enough memory"_qs))
        << "the README's list was not read";
    ASSERT_TRUE(errors.contains(u"Cannot save keep.csv: the disk quota is exceeded; no file was changed"_qs));
    for (const QString& error : errors) {
        const QString text = withoutRecordCount(error);
        SCOPED_TRACE(text.toStdString());
        fixture.window().form().reportError(text);
        QApplication::processEvents();
        const QLabel* strip = fixture.top().findChild<QLabel*>(u"errorStrip"_qs);
        EXPECT_TRUE(strip->text().startsWith(text));
        expectReadWhole(fixture, *strip, before.window, before.line, before.client);
    }

    fixture.window().form().reportError({});
    QApplication::processEvents();
    EXPECT_EQ(clientHeight(fixture), before.client);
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

    QStringList statuses = readmeMessages().statuses;
    ASSERT_TRUE(statuses.contains(u"1,000,000 records loaded from people.csv in 0.4 s"_qs))
        << "the README's list was not read";
    for (const char16_t* extra : kLongStatuses)
        statuses.append(QString::fromUtf16(extra));
    for (const QString& text : statuses) {
        SCOPED_TRACE(text.toStdString());
        strip.setStatus(text);
        QApplication::processEvents();
        EXPECT_EQ(line->text(), text);
        expectReadWhole(fixture, *line, before.window, before.line, before.client);
    }

    strip.setStatus(ownLine);
    QApplication::processEvents();
    EXPECT_EQ(clientHeight(fixture), before.client);
    EXPECT_EQ(fixture.top().grab().toImage(), before.look)
        << "the window with its own line looks other than before";
}

// A line that needs two at the design size takes them from the grid, whose
// last row can then be scrolled to and seen whole; beside a progress bar it
// still reads whole, and a short line gives the grid its room back.
TEST(LongMessages, ALongStatusLineTakesTwoLinesFromTheGridAndGivesThemBack)
{
    LoadFixture fixture;
    const DesignSize before = designSize(fixture);
    auto* view = qobject_cast<QAbstractItemView*>(fixture.grid());
    ASSERT_NE(view, nullptr);
    const int gridHeight = view->height();
    forms::StatusStrip& strip = fixture.window().form().statusStrip();
    const QLabel* line = fixture.top().findChild<QLabel*>(u"statusLine"_qs);
    const QString filterLine = QString::fromUtf16(kLongStatuses[1]);
    ASSERT_GT(line->fontMetrics().horizontalAdvance(filterLine), line->contentsRect().width())
        << "the line fits one at the design size and shows nothing here";

    strip.setStatus(filterLine);
    QApplication::processEvents();
    const int taken = line->height() - before.line;
    EXPECT_GE(taken, line->fontMetrics().lineSpacing());
    EXPECT_EQ(view->height(), gridHeight - taken);
    EXPECT_EQ(widgetsOverTheGrid(fixture), QStringList());
    view->scrollToBottom();
    QApplication::processEvents();
    const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(last)))
        << "the last row cannot be seen whole";

    strip.showProgress(u"12,288 records read"_qs, 0.25);
    QApplication::processEvents();
    expectReadWhole(fixture, *line, before.window, before.line, before.client);
    strip.hideProgress();

    strip.setStatus(u"6 of 6 records shown"_qs);
    QApplication::processEvents();
    EXPECT_EQ(line->height(), before.line);
    EXPECT_EQ(view->height(), gridHeight);
}

} // namespace
} // namespace form1
