// The status line after each handler, at the sample size: the counts, the
// grid's FilterText, the records Custom Code hid, and the handler's time.

#include "tests/form1/load_fixture.h"
#include "tests/support/printers.h"

#include "form1/status_line.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace form1 {
namespace {

using testing::LoadFixture;

const QString kTime = uR"(\d+(\.\d\d?)? m?s)"_qs;

struct StatusStep {
    const char* name;
    std::function<void(LoadFixture&)> action;
    // The whole line, as a pattern: "%t" stands for a duration.
    const char16_t* line;
    const char16_t* error = u"";
};

const StatusStep kSteps[] = {
    { "start", [](LoadFixture&) {},
        u"6 of 6 records shown · Ctrl+O or a drop opens a CSV file; Ctrl+C copies the selected rows, Ctrl+S "
        u"saves the shown ones; F6 compares the methods" },
    { "filter_text_e", [](LoadFixture& f) { f.type(u"e"_qs); },
        u"4 of 6 records shown · Grid FilterText \"e\" · %t" },
    { "custom_code_click", [](LoadFixture& f) { f.clickOption(1); },
        u"4 of 6 records shown · Grid FilterText \"e\" · %t" },
    { "custom_n_hides_two", [](LoadFixture& f) { f.type(u"n"_qs); },
        u"2 of 6 records shown · Grid FilterText \"e\" · 2 hidden by Custom Code, Reset shows them · %t" },
    { "resize_keeps_the_line",
        [](LoadFixture& f) {
            f.window().form().window()->resize(f.window().form().window()->size() + QSize(40, 30));
            QApplication::processEvents();
        },
        u"2 of 6 records shown · Grid FilterText \"e\" · 2 hidden by Custom Code, Reset shows them · %t" },
    { "error_leaves_the_line_under_it", [](LoadFixture& f) { f.type(u"["_qs); },
        u"2 of 6 records shown · Grid FilterText \"e\" · 2 hidden by Custom Code, Reset shows them · %t",
        u"Run-time error '93': Invalid pattern string" },
    { "reset_shows_the_hidden", [](LoadFixture& f) { f.reset(); },
        u"4 of 6 records shown · Grid FilterText \"e\" · %t" },
    { "grid_filter_text_click", [](LoadFixture& f) { f.clickOption(0); },
        u"4 of 6 records shown · Grid FilterText \"e\" · %t" },
    { "empty_text_names_no_filter",
        [](LoadFixture& f) {
            f.text1()->clear();
            f.key(Qt::Key_End);
        },
        u"6 of 6 records shown · %t" },
};

TEST(Form1StatusLine, AfterEachHandlerAtTheSampleSize)
{
    LoadFixture fixture;
    QString before;
    for (const StatusStep& step : kSteps) {
        SCOPED_TRACE(step.name);
        step.action(fixture);
        QStringList pieces = QString::fromUtf16(step.line).split(u"%t"_qs);
        for (QString& piece : pieces)
            piece = QRegularExpression::escape(piece);
        const QString pattern = u'^' + pieces.join(kTime) + u'$';
        EXPECT_TRUE(QRegularExpression(pattern).match(fixture.status()).hasMatch())
            << fixture.status().toStdString() << "\n  does not match " << pattern.toStdString();
        EXPECT_EQ(fixture.error(), QString::fromUtf16(step.error));
        if (step.name == std::string("resize_keeps_the_line") || !QStringView(step.error).isEmpty()) {
            EXPECT_EQ(fixture.status(), before) << "the time should stay that of the last filter";
        }
        if (!QStringView(step.error).isEmpty()) {
            // The strip shows the error with the records still shown after it.
            const auto* strip = fixture.window().form().window()->findChild<QLabel*>(u"errorStrip"_qs);
            ASSERT_NE(strip, nullptr);
            EXPECT_EQ(
                strip->text(), QString::fromUtf16(step.error) + u" · "_qs + before.section(u" · "_qs, 0, 0));
        }
        before = fixture.status();
    }
}

TEST(Form1StatusLine, TimeIsTheHandlersOwnAndCountsHaveSeparators)
{
    struct Case {
        const char* name;
        std::chrono::nanoseconds duration;
        const char16_t* text;
    };
    using namespace std::chrono_literals;
    const Case cases[] = {
        { "hundredths_below_10_ms", 31us, u"0.03 ms" },
        { "tenths_below_100_ms", 12'449us, u"12.4 ms" },
        { "whole_below_1_s", 153'400us, u"153 ms" },
        { "seconds_from_1_s", 1'412ms, u"1.4 s" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatDuration(c.duration), QString::fromUtf16(c.text));
    }
    // The line is English whatever the locale, and so are its numbers.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(formatCount(1'000'000), u"1,000,000"_qs);
    EXPECT_EQ(formatCount(999), u"999"_qs);
    EXPECT_EQ(formatDuration(std::chrono::microseconds(1'412'000)), u"1.4 s"_qs);
    QLocale::setDefault(before);
}

} // namespace
} // namespace form1
