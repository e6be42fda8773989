// What the window's marker tells the grid to highlight and why a row is
// shown: Custom Code's matched span, the tool tips of both methods, and the
// shortcut that turns highlighting off and on.

#include "tests/form1/window_fixture.h"

#include "form1/comparison_rules.h"
#include "form1/match_marker.h"
#include "report/contract.h"

#include "automation/late_bound.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace form1 {
namespace {

using testing::WindowFixture;

struct SpanCase {
    const char* name;
    const char16_t* text;
    const char16_t* shown;
    std::optional<TextSpan> span;
};

void PrintTo(const SpanCase& c, std::ostream* os)
{
    *os << c.name;
}

const SpanCase kSpans[] = {
    { "letters", u"an", u"Hollick, Brandt", TextSpan { 11, 2 } },
    { "any_one_first", u"?o", u"Hollick, Brandt", TextSpan { 0, 2 } },
    { "run_to_the_first_end", u"h*k", u"Hollick, Brandt", TextSpan { 0, 7 } },
    { "digit", u"#", u"Age 40", TextSpan { 4, 1 } },
    { "list", u"[w-z]", u"Pendry, Tobin", TextSpan { 5, 1 } },
    { "case_ignored", u"BRA", u"Hollick, Brandt", TextSpan { 9, 3 } },
    // "ß" upper-cases to "SS": the span covers the one character it came from.
    { "sharp_s_grows", u"ss", u"Straße", TextSpan { 4, 1 } },
    { "after_a_sharp_s", u"e", u"Straße", TextSpan { 5, 1 } },
    { "no_match", u"zz", u"Hollick, Brandt", std::nullopt },
    { "empty_text_marks_nothing", u"", u"Hollick, Brandt", std::nullopt },
};

class CustomSpan : public ::testing::TestWithParam<SpanCase> { };

TEST_P(CustomSpan, IsTheShortestFirstEndingMatch)
{
    const SpanCase& c = GetParam();
    const forms::LikePattern pattern(customPattern(QString::fromUtf16(c.text)));
    EXPECT_EQ(customSpan(pattern, c.shown), c.span);
}

INSTANTIATE_TEST_SUITE_P(Spans, CustomSpan, ::testing::ValuesIn(kSpans),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

QString toolTipOfRow(WindowFixture& f, int row)
{
    return f.grid()->model()->index(row, 1).data(Qt::ToolTipRole).toString();
}

TEST(MatchMarker, RowToolTipSaysWhyEachMethodShowsIt)
{
    WindowFixture f;
    f.type(u"an"_qs);
    QApplication::processEvents();
    EXPECT_EQ(toolTipOfRow(f, 0), u"FilterText: 'an' in Name ('Hollick, Brandt')"_qs);

    f.reset();
    f.clickOption(1);
    f.key(Qt::Key_Backspace); // "a"
    QApplication::processEvents();
    EXPECT_EQ(toolTipOfRow(f, 0),
        u"Custom Code: NAME matches *A* ('Hollick, Brandt') · it holds the grid's FilterText 'an'"_qs);
}

TEST(MatchMarker, TellsTheGridWhatToMarkForEachMethod)
{
    WindowFixture f;
    namespace marker = report::contract::marker;
    MatchMarker& m = f.window().comparison().marker();
    const auto method = [&m] { return automation::get(m, marker::kMethod).toInt16(); };
    EXPECT_EQ(method(), std::int16_t(marker::MarkMethod::None)); // nothing typed yet
    f.type(u"e"_qs);
    EXPECT_EQ(method(), std::int16_t(marker::MarkMethod::EveryOccurrence));
    EXPECT_EQ(automation::get(m, marker::kText).toString(), u"e"_qs);
    f.clickOption(1);
    f.select(2);
    f.key(Qt::Key_Backspace);
    f.type(u"1"_qs);
    EXPECT_EQ(method(), std::int16_t(marker::MarkMethod::Span));
    EXPECT_EQ(automation::get(m, marker::kItem).toInt32(), 2);
    EXPECT_EQ(
        automation::call(m, marker::kSpan, { automation::Variant(u"19-10-1968"_qs) }).toInt32(), 0 << 16 | 1);

    // Ctrl+Shift+H turns the marks off and on; the tool tips stay.
    QTest::keyClick(f.text1(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(method(), std::int16_t(marker::MarkMethod::None));
    EXPECT_FALSE(toolTipOfRow(f, 0).isEmpty());
    QTest::keyClick(f.text1(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(method(), std::int16_t(marker::MarkMethod::Span));

    // After Reset only the grid's FilterText is in force.
    f.reset();
    EXPECT_EQ(method(), std::int16_t(marker::MarkMethod::EveryOccurrence));
    EXPECT_EQ(automation::get(m, marker::kText).toString(), u"e"_qs);
}

} // namespace
} // namespace form1
