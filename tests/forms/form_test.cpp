#include "automation/automation_error.h"
#include "automation/dispatch.h"
#include "forms/class_registry.h"
#include "forms/control.h"
#include "forms/design.h"
#include "forms/form.h"
#include "forms/twips.h"
#include "tests/support/printers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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

constexpr auto kFakeClass = u"Test.FakeObject";

class FakeObject : public automation::Dispatch {};

// The window's real shape, listed out of tab order so that the order of the
// list and the order of the tab indices cannot be confused.
FormDesign testDesign()
{
    return FormDesign{
        .name = u"Form1"_s,
        .caption = u"Form1"_s,
        .clientWidth = 8745,
        .clientHeight = 3450,
        .controls = {
            {.name = u"Command1"_s, .kind = ControlKind::CommandButton, .caption = u"Reset"_s,
             .left = 6840, .top = 120, .width = 1305, .height = 330, .tabIndex = 5},
            {.name = u"Option1"_s, .kind = ControlKind::OptionButton, .caption = u"Custom Code"_s,
             .left = 3360, .top = 255, .width = 1410, .height = 195, .tabIndex = 3, .index = 1},
            {.name = u"Text1"_s, .kind = ControlKind::TextBox,
             .left = 135, .top = 105, .width = 1560, .height = 330, .tabIndex = 0},
            {.name = u"ComboCols"_s, .kind = ControlKind::DropDownList,
             .left = 4920, .top = 120, .width = 1575, .height = 315, .tabIndex = 6},
            {.name = u"Label1"_s, .kind = ControlKind::Label, .caption = u"Filter Method"_s,
             .left = 2415, .top = 30, .width = 1380, .height = 255, .tabIndex = 4,
             .font = FontDesign{.family = u"MS Sans Serif"_s, .pointSize = 8.25, .bold = true, .underline = true}},
            {.name = u"Option1"_s, .kind = ControlKind::OptionButton, .caption = u"Grid FilterText"_s,
             .left = 2010, .top = 255, .width = 1170, .height = 195, .tabIndex = 2, .index = 0,
             .selected = Selected::Yes},
            {.name = u"Grid"_s, .kind = ControlKind::Object,
             .left = 135, .top = 600, .width = 4335, .height = 2235, .tabIndex = 1,
             .className = QString::fromUtf16(kFakeClass)},
        },
    };
}

ClassRegistry testRegistry()
{
    ClassRegistry registry;
    registry.registerClass(QString::fromUtf16(kFakeClass), [](QWidget* parent) {
        auto* widget = new QWidget(parent);
        widget->setFocusPolicy(Qt::StrongFocus);
        return CreatedObject{widget, automation::makeRef<FakeObject>()};
    });
    return registry;
}

bool showsText(ControlKind kind) { return kind != ControlKind::Object; }

// Every control that shows text asks for no more room than it has. The width
// of a text box or list is its content's, not a caption's, so only their
// height is held to the hint.
void expectEveryCaptionFits(Form& form, const FormDesign& design)
{
    for (const ControlDesign& d : design.controls) {
        if (!showsText(d.kind))
            continue;
        const QWidget* widget = form.control(d.name, d.index).widget();
        const QSize hint = widget->sizeHint();
        SCOPED_TRACE(d.name.toStdString() + "(" + std::to_string(d.index) + ")");
        EXPECT_LE(hint.height(), widget->height());
        if (d.kind != ControlKind::TextBox && d.kind != ControlKind::DropDownList) {
            EXPECT_LE(hint.width(), widget->width());
        }
    }
}

// How many pixels a control could lose before some caption clipped; 0 means
// the layout is as small as it can be.
int slack(Form& form, const FormDesign& design)
{
    int least = INT_MAX;
    for (const ControlDesign& d : design.controls) {
        if (!showsText(d.kind))
            continue;
        const QWidget* widget = form.control(d.name, d.index).widget();
        least = std::min(least, widget->height() - widget->sizeHint().height());
        if (d.kind != ControlKind::TextBox && d.kind != ControlKind::DropDownList)
            least = std::min(least, widget->width() - widget->sizeHint().width());
    }
    return least;
}

class FormTest : public testing::Test {
protected:
    void TearDown() override
    {
        m_form.reset();
        EXPECT_EQ(automation::RefCounted::liveObjects(), m_baseline);
    }

    Form& form() { return *m_form; }
    QWidget* widget(QStringView name, int index = -1) { return form().control(name, index).widget(); }

    void showAndActivate()
    {
        form().show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form().window()));
    }

    std::int64_t m_baseline = automation::RefCounted::liveObjects();
    FormDesign m_design = testDesign();
    ClassRegistry m_registry = testRegistry();
    std::unique_ptr<Form> m_form = std::make_unique<Form>(m_design, m_registry);
};

// Building

struct WidgetRow {
    friend void PrintTo(const WidgetRow& row, std::ostream* os) { *os << row.rowName; }

    const char* rowName;
    const char16_t* name;
    int index;
    const char* className;
};

class FormWidgetTest : public FormTest, public testing::WithParamInterface<WidgetRow> {};

TEST_P(FormWidgetTest, IsAStandardWidgetNamedForItsControl)
{
    const WidgetRow& row = GetParam();
    QWidget* found = nullptr;
    for (QWidget* child : form().clientArea()->findChildren<QWidget*>(QString::fromUtf16(row.name))) {
        const QVariant index = child->property("Index");
        if (index.isValid() ? index.toInt() == row.index : row.index == -1)
            found = child;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->metaObject()->className(), row.className);
    EXPECT_EQ(found->parentWidget(), form().clientArea());
    EXPECT_EQ(found, widget(row.name, row.index));
}

INSTANTIATE_TEST_SUITE_P(Controls, FormWidgetTest,
                         testing::Values(WidgetRow{"TextBox", u"Text1", -1, "QLineEdit"},
                                         WidgetRow{"OptionButton0", u"Option1", 0, "QRadioButton"},
                                         WidgetRow{"OptionButton1", u"Option1", 1, "QRadioButton"},
                                         WidgetRow{"Label", u"Label1", -1, "QLabel"},
                                         WidgetRow{"CommandButton", u"Command1", -1, "QPushButton"},
                                         WidgetRow{"DropDownList", u"ComboCols", -1, "QComboBox"},
                                         WidgetRow{"Object", u"Grid", -1, "QWidget"}),
                         [](const testing::TestParamInfo<WidgetRow>& info) { return info.param.rowName; });

TEST_F(FormTest, WindowHasTheDesignsCaptionAndCannotBeTypedIntoItsList)
{
    EXPECT_EQ(form().window()->windowTitle(), u"Form1"_s);
    EXPECT_EQ(form().window()->centralWidget(), form().clientArea());
    EXPECT_FALSE(static_cast<QComboBox*>(widget(u"ComboCols"))->isEditable());
}

TEST_F(FormTest, DesignersFontBecomesTheSystemFontAtItsSize)
{
    const QFont font = widget(u"Label1")->font();
    EXPECT_EQ(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.underline());
    EXPECT_EQ(widget(u"Text1")->font(), QApplication::font(widget(u"Text1")));
}

TEST_F(FormTest, OptionButtonsOfOneNameAreOneExclusiveGroup)
{
    auto* first = static_cast<QRadioButton*>(widget(u"Option1", 0));
    auto* second = static_cast<QRadioButton*>(widget(u"Option1", 1));
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(second->isChecked());
    ASSERT_NE(first->group(), nullptr);
    EXPECT_EQ(first->group(), second->group());
    second->click();
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(second->isChecked());
}

TEST_F(FormTest, OptionButtonsOfOtherNamesAreNotInTheGroup)
{
    m_design.controls.push_back({.name = u"Option2"_s, .kind = ControlKind::OptionButton, .caption = u"Other"_s,
                                 .left = 6000, .top = 2900, .width = 1500, .height = 300, .tabIndex = 7});
    m_form = std::make_unique<Form>(m_design, m_registry);
    auto* other = static_cast<QRadioButton*>(widget(u"Option2"));
    other->click();
    EXPECT_TRUE(other->isChecked());
    EXPECT_TRUE(static_cast<QRadioButton*>(widget(u"Option1", 0))->isChecked());
}

TEST_F(FormTest, ObjectControlHandsOutANewReferenceToItsObject)
{
    const automation::RefPtr<automation::Dispatch> object = form().control(u"Grid").object();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->referenceCount(), 2); // the control's and this one
}

TEST_F(FormTest, UnknownClassCannotCreateItsObject)
{
    m_design.controls.push_back(
        {.name = u"Missing"_s, .kind = ControlKind::Object, .width = 300, .height = 300, .className = u"No.Such"_s});
    try {
        Form failed(m_design, m_registry);
        ADD_FAILURE() << "a control of an unregistered class was built";
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.number(), 429);
        EXPECT_EQ(error.description(), u"ActiveX component can't create object"_s);
    }
}

// Layout

TEST(Twips, FifteenToAPixelAtTheLayoutScale)
{
    EXPECT_EQ(Twips().toPixels(1560), 104);
    EXPECT_EQ(Twips(1.25).toPixels(1560), 130);
    EXPECT_EQ(Twips().toPixels(7), 0);
    EXPECT_EQ(Twips().toPixels(8), 1);
    EXPECT_EQ(Twips(1.25).toPixels(135, 600, 4335, 2235), QRect(11, 50, 361, 186));
    EXPECT_FLOAT_EQ(Twips(1.25).fromPixels(130), 1560.0f);
}

TEST_F(FormTest, ControlsArePlacedFromTwipsAtTheLayoutScale)
{
    const Twips& twips = form().twips();
    EXPECT_GE(twips.layoutScale(), 1.0);
    for (const ControlDesign& d : m_design.controls) {
        SCOPED_TRACE(d.name.toStdString());
        EXPECT_EQ(widget(d.name, d.index)->geometry(), twips.toPixels(d.left, d.top, d.width, d.height));
    }
    EXPECT_EQ(form().clientArea()->size(), QSize(twips.toPixels(8745), twips.toPixels(3450)));
}

TEST_F(FormTest, LayoutScaleIsTheLeastThatFitsEveryCaption)
{
    expectEveryCaptionFits(form(), m_design);
    // A larger scale would also fit; the rule takes the least, so some
    // caption is tight to within the rounding of one pixel.
    if (form().twips().layoutScale() > 1.0) {
        EXPECT_LE(slack(form(), m_design), 1);
    }
}

TEST_F(FormTest, RoomyDesignIsDrawnAtFifteenTwipsToThePixel)
{
    const FormDesign roomy{.name = u"Roomy"_s, .caption = u"Roomy"_s, .clientWidth = 9000, .clientHeight = 3000,
                           .controls = {{.name = u"Label1"_s, .kind = ControlKind::Label, .caption = u"Hi"_s,
                                         .left = 150, .top = 150, .width = 3000, .height = 900}}};
    m_form = std::make_unique<Form>(roomy, m_registry);
    EXPECT_EQ(form().twips().layoutScale(), 1.0);
    EXPECT_EQ(widget(u"Label1")->geometry(), QRect(10, 10, 200, 60));
    EXPECT_EQ(form().clientArea()->size(), QSize(600, 200));
}

TEST_F(FormTest, LargerApplicationFontGrowsTheLayout)
{
    const double normalScale = form().twips().layoutScale();
    const QFont normalFont = QApplication::font();
    QFont large = normalFont;
    large.setPointSizeF(normalFont.pointSizeF() * 2);
    QApplication::setFont(large);
    m_form = std::make_unique<Form>(m_design, m_registry);
    QApplication::setFont(normalFont);

    EXPECT_GT(form().twips().layoutScale(), normalScale * 1.5);
    expectEveryCaptionFits(form(), m_design);
}

// Run directly, and again by the next test in a child process at twice the
// device pixel ratio; the logical layout must hold in both.
TEST_F(FormTest, CaptionsFitOnScreen)
{
    showAndActivate();
    const QByteArray expectedRatio = qgetenv("FORMS_TEST_DEVICE_PIXEL_RATIO");
    if (!expectedRatio.isEmpty()) {
        EXPECT_EQ(form().window()->devicePixelRatio(), expectedRatio.toDouble());
    }
    expectEveryCaptionFits(form(), m_design);
}

TEST(FormScaling, CaptionsFitAtDevicePixelRatioTwo)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_SCALE_FACTOR"_s, u"2"_s);
    environment.insert(u"FORMS_TEST_DEVICE_PIXEL_RATIO"_s, u"2"_s);
    // The child runs the one test named below, whatever this run was asked for.
    for (const QString& name : {u"GTEST_FILTER"_s, u"GTEST_SHARD_INDEX"_s, u"GTEST_TOTAL_SHARDS"_s})
        environment.remove(name);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=FormTest.CaptionsFitOnScreen"_s});
    ASSERT_TRUE(child.waitForFinished(120'000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_s)) << output.toStdString();
}

// Focus and tab order

TEST_F(FormTest, LowestTabIndexHasTheFocusWhenTheWindowOpens)
{
    showAndActivate();
    EXPECT_EQ(QApplication::focusWidget(), widget(u"Text1"));
}

TEST_F(FormTest, TabOrderFollowsTabIndices)
{
    const std::vector<std::pair<QStringView, int>> inTabOrder{
        {u"Text1", -1}, {u"Grid", -1},     {u"Option1", 0},   {u"Option1", 1},
        {u"Label1", -1}, {u"Command1", -1}, {u"ComboCols", -1}};
    std::vector<QWidget*> expected;
    for (const auto& [name, index] : inTabOrder)
        expected.push_back(widget(name, index));
    std::vector<QWidget*> chain;
    QWidget* next = expected.front();
    do {
        if (std::find(expected.begin(), expected.end(), next) != expected.end())
            chain.push_back(next);
        next = next->nextInFocusChain();
    } while (next != expected.front());
    EXPECT_EQ(chain, expected);
}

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
        return {m_form->twips().fromPixels(client.width()), m_form->twips().fromPixels(client.height())};
    }

    std::vector<std::string> m_events;
    std::vector<QSizeF> m_sizes;
};

TEST_F(FormEventTest, LoadComesOnceBeforeTheWindowShowsThenResize)
{
    form().show();
    form().window()->hide();
    form().show();
    EXPECT_EQ(m_events, (std::vector<std::string>{"Load", "Resize"}));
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

    // Nothing holds the frame at the design's size.
    window->resize(200, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_sizes.size() == 3; }));
    EXPECT_LT(form().clientArea()->width(), before.width() / 2);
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
    EXPECT_EQ(clicks, (std::vector<int>{1, -1, 0}));
}

TEST_F(FormEventTest, SelectingAnOptionWithTheKeyboardClicksIt)
{
    std::vector<int> clicks;
    form().onClick(u"Option1", [&](int index) { clicks.push_back(index); });
    showAndActivate();
    widget(u"Option1", 0)->setFocus();
    QTest::keyClick(widget(u"Option1", 0), Qt::Key_Right);
    EXPECT_TRUE(static_cast<QRadioButton*>(widget(u"Option1", 1))->isChecked());
    EXPECT_EQ(clicks, std::vector<int>{1});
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

class FormKeyUpTest : public FormTest, public testing::WithParamInterface<KeyRow> {};

TEST_P(FormKeyUpTest, EveryReleaseInTheTextBoxIsAKeyUp)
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

INSTANTIATE_TEST_SUITE_P(
    Keys, FormKeyUpTest,
    testing::Values(KeyRow{"Letter", Qt::Key_A, Qt::NoModifier, {{65, 0}}, u"a"},
                    KeyRow{"Digit", Qt::Key_7, Qt::NoModifier, {{55, 0}}, u"7"},
                    KeyRow{"ArrowLeavesTheTextAlone", Qt::Key_Left, Qt::NoModifier, {{37, 0}}, u""},
                    KeyRow{"ShiftAlone", Qt::Key_Shift, Qt::NoModifier, {{16, 0}}, u""},
                    // The test tool types the key's own character, whatever the modifiers.
                    KeyRow{"ShiftedLetterThenShift", Qt::Key_A, Qt::ShiftModifier, {{65, 1}, {16, 0}}, u"a"},
                    KeyRow{"ControlAltArrow", Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier,
                           {{39, 6}, {18, 2}, {17, 0}}, u""},
                    KeyRow{"FunctionKey", Qt::Key_F2, Qt::NoModifier, {{113, 0}}, u""},
                    KeyRow{"Enter", Qt::Key_Return, Qt::NoModifier, {{13, 0}}, u""}),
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

class FormMemberTest : public FormTest, public testing::WithParamInterface<MemberRow> {};

TEST_P(FormMemberTest, RaisesWhenTheControlCannot)
{
    form().control(u"ComboCols").addItem(u"Name"_s);
    EXPECT_RUNTIME_ERROR(GetParam().call(form()), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Members, FormMemberTest,
    testing::Values(
        MemberRow{"LabelHasNoList", [](Form& f) { f.control(u"Label1").addItem(u"x"_s); }, ErrorCode::NotSupported},
        MemberRow{"TextBoxHasNoListIndex", [](Form& f) { (void)f.control(u"Text1").listIndex(); },
                  ErrorCode::NotSupported},
        MemberRow{"ButtonHasNoListIndex", [](Form& f) { f.control(u"Command1").setListIndex(0); },
                  ErrorCode::NotSupported},
        MemberRow{"ListHasNoObject", [](Form& f) { (void)f.control(u"ComboCols").object(); },
                  ErrorCode::NotSupported},
        MemberRow{"ObjectHasNoText", [](Form& f) { (void)f.control(u"Grid").text(); }, ErrorCode::NotSupported},
        MemberRow{"LabelTakesNoFocus", [](Form& f) { f.control(u"Label1").setFocus(); }, ErrorCode::NotSupported},
        MemberRow{"ListIndexPastTheEnd", [](Form& f) { f.control(u"ComboCols").setListIndex(1); },
                  ErrorCode::InvalidPropertyValue},
        MemberRow{"ListIndexBelowNone", [](Form& f) { f.control(u"ComboCols").setListIndex(-2); },
                  ErrorCode::InvalidPropertyValue},
        MemberRow{"NegativeWidth", [](Form& f) { f.control(u"Grid").move(0, 500, -1, 100); },
                  ErrorCode::InvalidPropertyValue},
        MemberRow{"NegativeHeight", [](Form& f) { f.control(u"Grid").move(0, 500, 100, -15); },
                  ErrorCode::InvalidPropertyValue},
        MemberRow{"HiddenControlTakesNoFocus", [](Form& f) { f.control(u"Text1").setFocus(); },
                  ErrorCode{5}}),
    [](const testing::TestParamInfo<MemberRow>& info) { return info.param.rowName; });

TEST_F(FormTest, ListStartsWithNothingSelectedAndKeepsItsEntries)
{
    Control& list = form().control(u"ComboCols");
    for (const QString& caption : {u"Name"_s, u"Age"_s, u"Birth"_s})
        list.addItem(caption);
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(list.text(), QString());
    list.setListIndex(2);
    EXPECT_EQ(list.text(), u"Birth"_s);
    EXPECT_RUNTIME_ERROR(list.setListIndex(3), ErrorCode::InvalidPropertyValue);
    EXPECT_EQ(list.listIndex(), 2);
    list.setText(u"Age"_s);
    EXPECT_EQ(list.listIndex(), 1);
    EXPECT_RUNTIME_ERROR(list.setText(u"Weight"_s), ErrorCode{383});
    list.setListIndex(-1);
    EXPECT_EQ(list.listIndex(), -1);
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
    form().control(u"Grid").move(0, 500, 8745, 2950);
    EXPECT_EQ(widget(u"Grid")->geometry(), form().twips().toPixels(0, 500, 8745, 2950));
    form().control(u"Grid").move(0, 500, 8745, 0);
    EXPECT_EQ(widget(u"Grid")->height(), 0);
}

TEST_F(FormTest, SetFocusMovesTheFocusInAShownWindow)
{
    showAndActivate();
    form().control(u"ComboCols").setFocus();
    EXPECT_EQ(QApplication::focusWidget(), widget(u"ComboCols"));
    widget(u"Command1")->setEnabled(false);
    EXPECT_RUNTIME_ERROR(form().control(u"Command1").setFocus(), ErrorCode{5});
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

TEST_F(FormErrorTest, UnhandledErrorShowsInTheStripAndTheProgramGoesOn)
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
