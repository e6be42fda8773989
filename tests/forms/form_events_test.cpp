#include "automation/automation_error.h"
#include "automation/dispatch.h"
#include "forms/class_registry.h"
#include "forms/control.h"
#include "forms/design.h"
#include "forms/form.h"
#include "forms/twips.h"
#include "tests/forms/form_fixture.h"
#include "tests/support/printers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace forms {
namespace {

using automation::AutomationError;
using automation::ErrorCode;
using namespace Qt::StringLiterals;
using namespace forms::fixtures;

// Events

class FormEventTest : public FormTest {
protected:
    void SetUp() override
    {
        form().onLoad([this] { m_events.push_back(form().window()->isVisible() ? "Load (shown)" : "Load"); });
        form().onResize([this](float width, float height) {
            m_events.push_back("Resize");
            m_sizes.emplace_back(width, height);
        });
    }

    QSizeF expectedScale() const
    {
        const QSize client = m_form->clientArea()->size();
        return { m_form->twips().fromPixels(client.width()), m_form->twips().fromPixels(client.height()) };
    }

    std::vector<std::string> m_events;
    std::vector<QSizeF> m_sizes;
};

TEST_F(FormEventTest, LoadComesOnceBeforeTheWindowShowsThenResize)
{
    form().show();
    form().window()->hide();
    form().show();
    EXPECT_EQ(m_events, (std::vector<std::string> { "Load", "Resize" }));
    ASSERT_EQ(m_sizes.size(), 1u);
    EXPECT_EQ(m_sizes[0], expectedScale());
    // One pixel's worth of twips, at most, from the design's client area.
    const double pixel = kTwipsPerPixel / form().twips().layoutScale();
    EXPECT_NEAR(m_sizes[0].width(), 8745, pixel / 2);
    EXPECT_NEAR(m_sizes[0].height(), 3450, pixel / 2);
}

TEST_F(FormEventTest, ResizeComesWithTheNewClientSize)
{
    showAndActivate();
    const QSize before = form().clientArea()->size();
    QMainWindow* window = form().window();
    window->resize(window->size() + QSize(60, 30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_sizes.size() == 2; }));
    EXPECT_EQ(form().clientArea()->size(), before + QSize(60, 30));
    EXPECT_EQ(m_sizes[1], expectedScale());
    EXPECT_FLOAT_EQ(float(m_sizes[1].width()), form().scaleWidth());

    // Nothing holds the frame at the design's size; it shrinks down to its minimum.
    window->resize(200, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_sizes.size() == 3; }));
    EXPECT_LT(form().clientArea()->width(), before.width());
    EXPECT_EQ(window->width(), window->minimumWidth());
    EXPECT_EQ(m_sizes[2], expectedScale());
}

TEST_F(FormEventTest, ClickCarriesTheIndexOfTheArrayMember)
{
    std::vector<int> clicks;
    form().onClick(u"Option1", [&](int index) { clicks.push_back(index); });
    form().onClick(u"Command1", [&](int index) { clicks.push_back(index); });
    showAndActivate();
    QTest::mouseClick(widget(u"Option1", 1), Qt::LeftButton);
    QTest::mouseClick(widget(u"Command1"), Qt::LeftButton);
    QTest::mouseClick(widget(u"Option1", 0), Qt::LeftButton);
    EXPECT_EQ(clicks, (std::vector<int> { 1, -1, 0 }));
}

TEST_F(FormEventTest, SelectingAnOptionWithTheKeyboardClicksIt)
{
    std::vector<int> clicks;
    form().onClick(u"Option1", [&](int index) { clicks.push_back(index); });
    showAndActivate();
    widget(u"Option1", 0)->setFocus();
    QTest::keyClick(widget(u"Option1", 0), Qt::Key_Right);
    EXPECT_TRUE(static_cast<QRadioButton*>(widget(u"Option1", 1))->isChecked());
    EXPECT_EQ(clicks, std::vector<int> { 1 });
}

struct KeyRow {
    friend void PrintTo(const KeyRow& row, std::ostream* os) { *os << row.rowName; }

    const char* rowName;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Every KeyUp the press and release give: key code, shift state.
    std::vector<std::pair<int, int>> keyUps;
    const char16_t* text;
};

class FormKeyUp : public FormTest, public testing::WithParamInterface<KeyRow> { };

TEST_P(FormKeyUp, EveryReleaseIsAKeyUp)
{
    const KeyRow& row = GetParam();
    std::vector<std::pair<int, int>> keyUps;
    QString seen;
    form().onKeyUp(u"Text1", [&](int keyCode, int shift) {
        keyUps.emplace_back(keyCode, shift);
        seen = form().control(u"Text1").text();
    });
    showAndActivate();
    QTest::keyClick(widget(u"Text1"), row.key, row.modifiers);
    EXPECT_EQ(keyUps, row.keyUps);
    EXPECT_EQ(seen, QString::fromUtf16(row.text));
}

INSTANTIATE_TEST_SUITE_P(Keys, FormKeyUp,
    testing::Values(KeyRow { "Letter", Qt::Key_A, Qt::NoModifier, { { 65, 0 } }, u"a" },
        KeyRow { "Digit", Qt::Key_7, Qt::NoModifier, { { 55, 0 } }, u"7" },
        KeyRow { "ArrowLeavesTheTextAlone", Qt::Key_Left, Qt::NoModifier, { { 37, 0 } }, u"" },
        KeyRow { "ShiftAlone", Qt::Key_Shift, Qt::NoModifier, { { 16, 0 } }, u"" },
        // The test tool types the key's own character, whatever the modifiers.
        KeyRow { "ShiftedLetterThenShift", Qt::Key_A, Qt::ShiftModifier, { { 65, 1 }, { 16, 0 } }, u"a" },
        KeyRow { "ControlAltArrow", Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier,
            { { 39, 6 }, { 18, 2 }, { 17, 0 } }, u"" },
        KeyRow { "FunctionKey", Qt::Key_F2, Qt::NoModifier, { { 113, 0 } }, u"" },
        KeyRow { "Enter", Qt::Key_Return, Qt::NoModifier, { { 13, 0 } }, u"" }),
    [](const testing::TestParamInfo<KeyRow>& info) { return info.param.rowName; });

TEST_F(FormTest, HeldKeyIsOneKeyUp)
{
    int keyUps = 0;
    form().onKeyUp(u"Text1", [&](int, int) { ++keyUps; });
    showAndActivate();
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, u"a"_s, true);
    QApplication::sendEvent(widget(u"Text1"), &repeated);
    EXPECT_EQ(keyUps, 0);
    QTest::keyRelease(widget(u"Text1"), Qt::Key_A);
    EXPECT_EQ(keyUps, 1);
}

// Standard controls

struct MemberRow {
    friend void PrintTo(const MemberRow& row, std::ostream* os) { *os << row.rowName; }

    const char* rowName;
    std::function<void(Form&)> call;
    ErrorCode code;
};

class FormMember : public FormTest, public testing::WithParamInterface<MemberRow> { };

TEST_P(FormMember, Raises)
{
    form().control(u"ComboCols").addItem(u"Name"_s);
    EXPECT_RUNTIME_ERROR(GetParam().call(form()), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Members, FormMember,
    testing::Values(MemberRow { "LabelHasNoList", [](Form& f) { f.control(u"Label1").addItem(u"x"_s); },
                        ErrorCode::NotSupported },
        MemberRow { "TextBoxHasNoListIndex", [](Form& f) { (void)f.control(u"Text1").listIndex(); },
            ErrorCode::NotSupported },
        MemberRow { "ButtonHasNoListIndex", [](Form& f) { f.control(u"Command1").setListIndex(0); },
            ErrorCode::NotSupported },
        MemberRow { "ListHasNoObject", [](Form& f) { (void)f.control(u"ComboCols").object(); },
            ErrorCode::NotSupported },
        MemberRow {
            "ObjectHasNoText", [](Form& f) { (void)f.control(u"Grid").text(); }, ErrorCode::NotSupported },
        MemberRow {
            "LabelTakesNoFocus", [](Form& f) { f.control(u"Label1").setFocus(); }, ErrorCode::NotSupported },
        MemberRow { "ListIndexPastTheEnd", [](Form& f) { f.control(u"ComboCols").setListIndex(1); },
            ErrorCode::InvalidPropertyValue },
        MemberRow { "ListIndexBelowNone", [](Form& f) { f.control(u"ComboCols").setListIndex(-2); },
            ErrorCode::InvalidPropertyValue },
        MemberRow { "NegativeWidth", [](Form& f) { f.control(u"Grid").move(0, 500, -1, 100); },
            ErrorCode::InvalidPropertyValue },
        MemberRow { "NegativeHeight", [](Form& f) { f.control(u"Grid").move(0, 500, 100, -15); },
            ErrorCode::InvalidPropertyValue },
        MemberRow {
            "HiddenControlTakesNoFocus", [](Form& f) { f.control(u"Text1").setFocus(); }, ErrorCode { 5 } }),
    [](const testing::TestParamInfo<MemberRow>& info) { return info.param.rowName; });

TEST_F(FormTest, ListStartsWithNothingSelectedAndKeepsItsEntries)
{
    Control& list = form().control(u"ComboCols");
    for (const QString& caption : { u"Name"_s, u"Age"_s, u"Birth"_s })
        list.addItem(caption);
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(list.text(), QString());
    list.setListIndex(2);
    EXPECT_EQ(list.text(), u"Birth"_s);
    EXPECT_RUNTIME_ERROR(list.setListIndex(3), ErrorCode::InvalidPropertyValue);
    EXPECT_EQ(list.listIndex(), 2);
    list.setText(u"Age"_s);
    EXPECT_EQ(list.listIndex(), 1);
    EXPECT_RUNTIME_ERROR(list.setText(u"Weight"_s), ErrorCode { 383 });
    list.setListIndex(-1);
    EXPECT_EQ(list.listIndex(), -1);
}

// A list shows an entry as a cell shows a value: its first line, up to
// 1,000 characters, so that a file's huge caption is never painted whole;
// the entry's Text is still the whole of it, and Text picks it by the whole.
TEST_F(FormTest, AListShowsALongEntryCutAndKeepsItWhole)
{
    Control& list = form().control(u"ComboCols");
    const QString huge = QString(100'000, u'W');
    const QString twoLines = u"Top\nBottom"_s;
    for (const QString& entry : { u"Name"_s, huge, twoLines })
        list.addItem(entry);
    auto* combo = static_cast<QComboBox*>(widget(u"ComboCols"));
    const struct {
        const char* name;
        int index;
        QString shown;
        QString text;
        QString toolTip;
    } cases[] = {
        { "whole", 0, u"Name"_s, u"Name"_s, {} },
        { "long", 1, QString(1000, u'W') + u"…"_s, huge, QString(4000, u'W') + u"…"_s },
        { "two_lines", 2, u"Top…"_s, twoLines, twoLines },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(combo->itemText(c.index), c.shown);
        EXPECT_EQ(combo->itemData(c.index, Qt::ToolTipRole).toString(), c.toolTip);
        list.setListIndex(static_cast<std::int16_t>(c.index));
        EXPECT_EQ(list.text(), c.text);
        list.setListIndex(-1);
        list.setText(c.text);
        EXPECT_EQ(list.listIndex(), c.index);
    }
}

TEST_F(FormTest, TextOfEachKind)
{
    form().control(u"Text1").setText(u"an"_s);
    EXPECT_EQ(static_cast<QLineEdit*>(widget(u"Text1"))->text(), u"an"_s);
    EXPECT_EQ(form().control(u"Text1").text(), u"an"_s);
    EXPECT_EQ(form().control(u"Label1").text(), u"Filter Method"_s);
    EXPECT_EQ(form().control(u"Option1", 1).text(), u"Custom Code"_s);
    EXPECT_EQ(form().control(u"Command1").text(), u"Reset"_s);
}

TEST_F(FormTest, MovePlacesTheControlInTwips)
{
    // Fifteen twips to a pixel at the form's layout scale, to the nearest pixel.
    const double scale = form().twips().layoutScale();
    const auto pixels = [scale](double twips) { return int(std::lround(twips * scale / 15.0)); };
    form().control(u"Grid").move(0, 500, 8745, 2950);
    EXPECT_EQ(widget(u"Grid")->geometry(), QRect(0, pixels(500), pixels(8745), pixels(2950))) << scale;
    form().control(u"Grid").move(0, 500, 8745, 0);
    EXPECT_EQ(widget(u"Grid")->height(), 0);
}

TEST_F(FormTest, SetFocusMovesTheFocusInAShownWindow)
{
    showAndActivate();
    form().control(u"ComboCols").setFocus();
    EXPECT_EQ(QApplication::focusWidget(), widget(u"ComboCols"));
    widget(u"Command1")->setEnabled(false);
    EXPECT_RUNTIME_ERROR(form().control(u"Command1").setFocus(), ErrorCode { 5 });
}

// Unhandled errors

class FormErrorTest : public FormTest {
protected:
    void SetUp() override
    {
        form().onClick(u"Command1", [this](int) {
            form().control(u"Text1").setText(u"changed"_s);
            form().control(u"ComboCols").setListIndex(5);
        });
        form().onKeyUp(u"Text1", [](int, int) {});
    }

    QLabel* strip() { return form().window()->findChild<QLabel*>(u"errorStrip"_s); }
};

TEST_F(FormErrorTest, UnhandledErrorShowsAndTheProgramGoesOn)
{
    showAndActivate();
    const QSize client = form().clientArea()->size();
    const QSize window = form().window()->size();
    testing::internal::CaptureStderr();
    static_cast<QPushButton*>(widget(u"Command1"))->click();
    const std::string written = testing::internal::GetCapturedStderr();

    const QString message = u"Run-time error '380': Invalid property value"_s;
    EXPECT_EQ(form().errorText(), message);
    ASSERT_NE(strip(), nullptr);
    EXPECT_TRUE(strip()->isVisible());
    EXPECT_FALSE(form().clientArea()->isAncestorOf(strip()));
    EXPECT_EQ(written, message.toStdString() + "\n");
    // What the handler did before it failed stays done.
    EXPECT_EQ(form().control(u"Text1").text(), u"changed"_s);
    EXPECT_EQ(QApplication::focusWidget(), widget(u"Text1"));
    QApplication::processEvents();
    EXPECT_EQ(form().clientArea()->size(), client);
    EXPECT_EQ(form().window()->size(), window);

    QTest::keyClick(widget(u"Text1"), Qt::Key_X);
    EXPECT_EQ(form().errorText(), QString());
}

TEST_F(FormErrorTest, LongMessageDoesNotWidenTheWindow)
{
    showAndActivate();
    const QSize window = form().window()->size();
    form().dispatchEvent([] { throw AutomationError(1004, QString(400, u'x'), {}); });
    QApplication::processEvents();
    EXPECT_EQ(form().window()->size(), window);
    EXPECT_TRUE(form().errorText().startsWith(u"Run-time error '1004': xxx"_s));
}

TEST_F(FormErrorTest, OtherExceptionsAreInternalErrors)
{
    form().dispatchEvent([] { throw std::runtime_error("disk on fire"); });
    EXPECT_EQ(form().errorText(), u"Run-time error '51': Internal error: disk on fire"_s);
}

TEST_F(FormErrorTest, FailedLoadStaysInViewAfterTheFirstResize)
{
    int resizes = 0;
    form().onLoad([] { throw AutomationError(ErrorCode::TypeMismatch); });
    form().onResize([&](float, float) { ++resizes; });
    form().show();
    EXPECT_TRUE(form().window()->isVisible());
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(form().errorText(), u"Run-time error '13': Type mismatch"_s);
}

} // namespace
} // namespace forms
