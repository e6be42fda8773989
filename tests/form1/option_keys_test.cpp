// The option buttons chosen from the keyboard, on the real window: the Click
// handler puts the focus in Text1, and it stays there after Qt's own
// handling of the arrow key, so the next key typed filters.

#include "form1/form1_probe.h"
#include "tests/form1/window_fixture.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace form1::testing {
namespace {

struct ArrowCase {
    const char* name;
    int from; // the option that has the focus and is chosen
    Qt::Key key;
    int chosen; // the option chosen after the key
    bool clicks; // whether the key chooses another option, so Click runs
};

void PrintTo(const ArrowCase& arrow, std::ostream* out)
{
    *out << arrow.name;
}

class OptionKeys : public ::testing::TestWithParam<ArrowCase> { };

TEST_P(OptionKeys, FocusEndsWhereClickPutIt)
{
    const ArrowCase& arrow = GetParam();
    WindowFixture fixture;
    QWidget& top = fixture.top();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    fixture.clickOption(arrow.from);
    fixture.option1(arrow.from)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), fixture.option1(arrow.from));

    QTest::keyClick(fixture.option1(arrow.from), arrow.key);

    EXPECT_TRUE(fixture.option1(arrow.chosen)->isChecked());
    EXPECT_EQ(Form1Probe::usesFilterText(fixture.window()), arrow.chosen == 0);
    // Without a click Qt's focus stays: on the option the key was pressed on.
    QWidget* focus = arrow.clicks ? static_cast<QWidget*>(fixture.text1()) : fixture.option1(arrow.from);
    EXPECT_EQ(QApplication::focusWidget(), focus) << "the focus the Click handler set stays";
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), focus) << "and stays after the events that follow";
    if (!arrow.clicks)
        return;

    // The next key goes where the focus is, as a keyboard user's would.
    QTest::keyClicks(QApplication::focusWidget(), u"o"_qs);
    EXPECT_EQ(fixture.text1()->text(), u"o"_qs);
}

INSTANTIATE_TEST_SUITE_P(Arrows, OptionKeys,
    ::testing::Values(ArrowCase { "right_to_custom_code", 0, Qt::Key_Right, 1, true },
        ArrowCase { "left_to_grid_filtertext", 1, Qt::Key_Left, 0, true },
        // The options stand side by side: nothing lies below or before the first.
        ArrowCase { "down_finds_no_option", 0, Qt::Key_Down, 0, false },
        ArrowCase { "left_before_the_first", 0, Qt::Key_Left, 0, false }),
    [](const ::testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.name); });

// Keys the options do not take go on to the window as before: Tab walks on.
TEST(OptionKeysTab, TabFromTheOptionStillMovesOn)
{
    WindowFixture fixture;
    QWidget& top = fixture.top();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    fixture.option1(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(fixture.option1(0), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fixture.command1());
    EXPECT_TRUE(fixture.option1(0)->isChecked());
}

} // namespace
} // namespace form1::testing
