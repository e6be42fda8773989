// Every message the README lists, status or error, reads whole at the
// window's design size: one too long for the strip's line takes a second
// line, lent from the bottom of the grid above the strip, and no size
// changes, so neither the band nor the sample's look does, and the window
// with its own short line again is as it was.

#include "tests/form1/load_fixture.h"
#include "tests/support/printers.h"

#include "forms/status_strip.h"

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
    const QString filterLine = QString::fromUtf16(kLongStatuses[1]);
    ASSERT_GT(line->fontMetrics().horizontalAdvance(filterLine), line->contentsRect().width())
        << "the line fits one at the design size and shows nothing here";

    strip.setStatus(filterLine);
    QApplication::processEvents();
    ASSERT_NE(overflowLine(fixture), nullptr);
    EXPECT_TRUE(overflowLine(fixture)->isVisible());
    EXPECT_EQ(overflowLine(fixture)->text(), filterLine);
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
