// The whole window, driven through real input offscreen.

#include "tests/form1/window_fixture.h"
#include "tests/support/find_control.h"
#include "tests/support/printers.h"

#include "automation/ref_counted.h"
#include "forms/status_strip.h"
#include "forms/twips.h"

#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <variant>

namespace form1 {
namespace {

using testing::WindowFixture;
using Records = std::vector<int>;
const Records kAll { 1, 2, 3, 4, 5, 6 };

struct LayoutCase {
    const char* name;
    int index;
    const char* className;
    const char16_t* caption;
    QRect twips;
};

const LayoutCase kLayout[] = {
    { "Text1", -1, "QLineEdit", u"", { 135, 105, 1560, 330 } },
    { "Option1", 0, "QRadioButton", u"Grid FilterText", { 2010, 255, 1170, 195 } },
    { "Option1", 1, "QRadioButton", u"Custom Code", { 3360, 255, 1410, 195 } },
    { "Label1", -1, "QLabel", u"Filter Method", { 2415, 30, 1380, 255 } },
    { "Command1", -1, "QPushButton", u"Reset", { 6840, 120, 1305, 330 } },
    { "ComboCols", -1, "QComboBox", u"Name", { 4920, 120, 1575, 315 } },
};

QString captionOf(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    return {};
}

TEST(Form1Window, ControlsStandWhereTheDesignPutsThem)
{
    WindowFixture fixture;
    const forms::Twips& twips = fixture.window().form().twips();
    for (const LayoutCase& c : kLayout) {
        SCOPED_TRACE(c.name + std::to_string(c.index));
        QWidget* widget = testsupport::findControl(fixture.top(), QString::fromLatin1(c.name), c.index);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->inherits(c.className));
        EXPECT_EQ(captionOf(widget), QString::fromUtf16(c.caption));
        EXPECT_EQ(
            widget->geometry(), twips.toPixels(c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height()));
        EXPECT_LE(widget->sizeHint().width(), widget->width()) << "the caption would be cut off";
    }
    auto* label = testsupport::findControl<QLabel>(fixture.top(), u"Label1");
    EXPECT_TRUE(label->font().bold());
    EXPECT_TRUE(label->font().underline());
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 8.25);
    EXPECT_TRUE(fixture.option1(0)->isChecked());
    EXPECT_FALSE(fixture.option1(1)->isChecked());
}

TEST(Form1Window, StartsWithTheReportLoadedAndTheFocusInText1)
{
    WindowFixture fixture;
    EXPECT_EQ(fixture.window().form().window()->windowTitle(), u"Form1"_qs);
    EXPECT_EQ(QApplication::focusWidget(), fixture.text1());
    QStringList entries;
    for (int i = 0; i < fixture.comboCols()->count(); ++i)
        entries << fixture.comboCols()->itemText(i);
    EXPECT_EQ(entries, (QStringList { u"Name"_qs, u"Age"_qs, u"Birth"_qs }));
    EXPECT_EQ(fixture.comboCols()->currentIndex(), 0);
    EXPECT_EQ(fixture.shownNames(), testing::kSampleNames);

    // Tab walks the design's order: Text1, the grid, the selected option of
    // the group, Reset, the list, and round to Text1. Tab leaves the grid
    // rather than moving between its cells.
    const std::vector<QWidget*> expected { fixture.grid(), fixture.option1(0), fixture.command1(),
        fixture.comboCols(), fixture.text1() };
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST(Form1Window, GridFillsTheClientAreaBelowTheBandAtEverySize)
{
    WindowFixture fixture;
    forms::Form& form = fixture.window().form();
    QWidget* frame = form.window();
    const int band = form.twips().toPixels(500);
    const QSize around = frame->size() - form.clientArea()->size();
    const int oneLineStrip = form.statusStrip().height();
    // The window's minimum size is a hint that a platform may not honour; the
    // sizes below it stand for such a platform.
    frame->setMinimumSize(0, 0);
    const QSize sizes[] = { { 900, 500 }, { 400, 200 }, { 1200, 260 }, { 640, band }, { 300, band / 2 } };
    for (const QSize& size : sizes) {
        SCOPED_TRACE(QString(u"%1x%2"_qs).arg(size.width()).arg(size.height()).toStdString());
        frame->resize(size + around);
        QApplication::processEvents();
        // Where the status line needs two lines, the strip takes the second from the client area.
        const QSize client = form.clientArea()->size();
        ASSERT_EQ(client, size - QSize(0, form.statusStrip().height() - oneLineStrip))
            << "the frame did not give the client area that size";
        const QRect grid = fixture.grid()->geometry();
        EXPECT_EQ(grid.x(), 0);
        EXPECT_EQ(grid.y(), band);
        EXPECT_EQ(grid.width(), client.width());
        EXPECT_EQ(grid.height(), std::max(0, client.height() - band));
        EXPECT_TRUE(form.errorText().isEmpty()) << form.errorText().toStdString();
    }
}

// One user action in a scenario and the records shown after it.
struct Type {
    const char16_t* text;
};
struct Key {
    Qt::Key key;
};
struct Option {
    int index;
};
struct Select {
    int entry;
};
struct Paste {
    const char16_t* text;
};
struct Reset { };
using Action = std::variant<Type, Key, Option, Select, Paste, Reset>;

struct Step {
    Action action;
    Records shown;
    const char16_t* error = u"";
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

const QString kPatternError = u"Run-time error '93': Invalid pattern string"_qs;

const Scenario kScenarios[] = {
    { "filter_text_follows_every_key",
        { { Type { u"a" }, { 1, 3, 4, 5 } }, { Type { u"n" }, { 1, 5 } },
            { Key { Qt::Key_Backspace }, { 1, 3, 4, 5 } } } },
    { "reset_keeps_the_filter_text", { { Type { u"40" }, { 1, 2, 6 } }, { Reset {}, { 1, 2, 6 } } } },
    { "custom_walks_only_the_rows_filter_text_left",
        { { Type { u"e" }, { 2, 3, 5, 6 } }, { Option { 1 }, { 2, 3, 5, 6 } }, { Type { u"n" }, { 2, 5 } },
            { Reset {}, { 2, 3, 5, 6 } } } },
    { "custom_hidden_stay_hidden_after_switching_back",
        { { Option { 1 }, kAll }, { Type { u"t" }, { 1, 2, 5 } }, { Option { 0 }, { 1, 2, 5 } },
            { Key { Qt::Key_Backspace }, { 1, 2, 5 } }, { Reset {}, kAll } } },
    { "clearing_the_text_sets_an_empty_filter_text",
        { { Type { u"van" }, { 5 } }, { Key { Qt::Key_Backspace }, { 5 } },
            { Key { Qt::Key_Backspace }, { 5 } }, { Key { Qt::Key_Backspace }, kAll } } },
    // Text changed with no key takes effect at the next key release.
    { "paste_waits_for_a_key_release", { { Paste { u"Tobin" }, kAll }, { Key { Qt::Key_Shift }, { 2 } } } },
    { "custom_paste_waits_for_a_key_release",
        { { Option { 1 }, kAll }, { Paste { u"an" }, kAll }, { Key { Qt::Key_Shift }, { 1, 5 } } } },
    { "unchanged_key_runs_the_custom_filter_again",
        { { Option { 1 }, kAll }, { Type { u"an" }, { 1, 5 } }, { Key { Qt::Key_Backspace }, { 1, 5 } },
            { Key { Qt::Key_Left }, { 1, 5 } } } },
    { "new_column_applies_from_the_next_key_and_to_shown_rows_only",
        { { Option { 1 }, kAll }, { Select { 1 }, kAll }, { Type { u"[4S" }, kAll, u"93" },
            { Type { u"]" }, { 1, 2, 6 } }, { Select { 0 }, { 1, 2, 6 } },
            { Key { Qt::Key_Right }, { 6 } } } },
    { "unclosed_list_is_reported_and_the_program_goes_on",
        { { Option { 1 }, kAll }, { Type { u"[" }, kAll, u"93" }, { Type { u"?" }, kAll, u"93" },
            { Type { u"]" }, { 4 } } } },
    { "option_click_filters_nothing",
        { { Type { u"zz" }, {} }, { Option { 1 }, {} }, { Option { 0 }, {} },
            { Key { Qt::Key_Backspace }, { 4 } }, { Key { Qt::Key_Backspace }, kAll } } },
};

void perform(WindowFixture& fixture, const Action& action)
{
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, Type>)
                fixture.type(QString::fromUtf16(a.text));
            else if constexpr (std::is_same_v<A, Key>)
                fixture.key(a.key);
            else if constexpr (std::is_same_v<A, Option>)
                fixture.clickOption(a.index);
            else if constexpr (std::is_same_v<A, Select>)
                fixture.select(a.entry);
            else if constexpr (std::is_same_v<A, Paste>)
                fixture.paste(QString::fromUtf16(a.text));
            else
                fixture.reset();
        },
        action);
}

TEST(Form1Window, ScenariosShowTheExpectedRecordsAfterEveryStep)
{
    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        WindowFixture fixture;
        const std::int64_t baseline = automation::RefCounted::liveObjects();
        for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            const Step& step = scenario.steps[i];
            perform(fixture, step.action);
            EXPECT_EQ(fixture.shownRecords(), step.shown);
            EXPECT_EQ(automation::RefCounted::liveObjects(), baseline) << "a handler kept a reference";
            const QString error = fixture.window().form().errorText();
            if (QStringView(step.error).isEmpty()) {
                EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            } else {
                EXPECT_EQ(error, kPatternError);
                EXPECT_EQ(QApplication::focusWidget(), fixture.text1()) << "the error took the focus";
            }
        }
    }
}

} // namespace
} // namespace form1
