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
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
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
using namespace forms::fixtures;

bool showsText(ControlKind kind)
{
    return kind != ControlKind::Object;
}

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

// At the window's minimum size every control but the Object ones stands
// whole inside the client area, and the frame cannot shrink below it.
void expectEveryControlWholeAtTheMinimumSize(Form& form, const FormDesign& design)
{
    QMainWindow* window = form.window();
    ASSERT_LT(window->minimumWidth(), window->width()) << "no smaller window than the design's";
    window->resize(1, 1);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), window->minimumSize());
    const QRect client = form.clientArea()->rect();
    for (const ControlDesign& d : design.controls) {
        if (d.kind == ControlKind::Object)
            continue;
        SCOPED_TRACE(d.name.toStdString() + "(" + std::to_string(d.index) + ")");
        EXPECT_TRUE(client.contains(form.control(d.name, d.index).widget()->geometry()))
            << "cut off by a client area of " << client.width() << "x" << client.height();
    }
}

// Building

struct WidgetRow {
    friend void PrintTo(const WidgetRow& row, std::ostream* os) { *os << row.rowName; }

    const char* rowName;
    const char16_t* name;
    int index;
    const char* className;
};

class FormWidget : public FormTest, public testing::WithParamInterface<WidgetRow> { };

TEST_P(FormWidget, IsStandardAndNamed)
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

INSTANTIATE_TEST_SUITE_P(Controls, FormWidget,
    testing::Values(WidgetRow { "TextBox", u"Text1", -1, "QLineEdit" },
        WidgetRow { "OptionButton0", u"Option1", 0, "QRadioButton" },
        WidgetRow { "OptionButton1", u"Option1", 1, "QRadioButton" },
        WidgetRow { "Label", u"Label1", -1, "QLabel" },
        WidgetRow { "CommandButton", u"Command1", -1, "QPushButton" },
        WidgetRow { "DropDownList", u"ComboCols", -1, "QComboBox" },
        WidgetRow { "Object", u"Grid", -1, "QWidget" }),
    [](const testing::TestParamInfo<WidgetRow>& info) { return info.param.rowName; });

TEST_F(FormTest, CaptionAndAListThatCannotBeTyped)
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
    m_design.controls.push_back({ .name = u"Option2"_s,
        .kind = ControlKind::OptionButton,
        .caption = u"Other"_s,
        .left = 6000,
        .top = 2900,
        .width = 1500,
        .height = 300,
        .tabIndex = 7 });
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
    m_design.controls.push_back({ .name = u"Missing"_s,
        .kind = ControlKind::Object,
        .width = 300,
        .height = 300,
        .className = u"No.Such"_s });
    try {
        Form failed(m_design, m_registry);
        ADD_FAILURE() << "a control of an unregistered class was built";
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.number(), 429);
        EXPECT_TRUE(error.description().startsWith(u"Can't create object"_s)) << error.what();
        EXPECT_TRUE(error.description().contains(u"\"No.Such\""_s)) << error.what();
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
    // 15 twips to the pixel, grown by the layout scale.
    EXPECT_EQ(twips.toPixels(15000), qRound(1000 * twips.layoutScale()));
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
    const FormDesign roomy { .name = u"Roomy"_s,
        .caption = u"Roomy"_s,
        .clientWidth = 9000,
        .clientHeight = 3000,
        .controls = { { .name = u"Label1"_s,
            .kind = ControlKind::Label,
            .caption = u"Hi"_s,
            .left = 150,
            .top = 150,
            .width = 3000,
            .height = 900 } } };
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
    // The logical layout is drawn on that many device pixels.
    const double ratio = form().window()->devicePixelRatio();
    EXPECT_EQ(form().clientArea()->grab().size(), form().clientArea()->size() * ratio);
    expectEveryControlWholeAtTheMinimumSize(form(), m_design);
}

TEST_F(FormTest, MinimumSizeKeepsEveryControlWhole)
{
    showAndActivate();
    expectEveryControlWholeAtTheMinimumSize(form(), m_design);
    // The rightmost control ends one left margin short of the right edge: no
    // wider minimum is kept than the controls need.
    const QWidget* reset = widget(u"Command1");
    EXPECT_EQ(form().clientArea()->width() - (reset->x() + reset->width()), form().twips().toPixels(135));
}

// Twice the device pixel ratio, by the scale factor or by the screen itself.
struct ScalingRow {
    friend void PrintTo(const ScalingRow& row, std::ostream* os) { *os << row.rowName; }

    const char* rowName;
    const char16_t* variable;
    const char16_t* value;
};

class FormScaling : public testing::TestWithParam<ScalingRow> { };

TEST_P(FormScaling, CaptionsFitAtDevicePixelRatioTwo)
{
    const ScalingRow& row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A screen of ratio 2 for the offscreen platform.
    QFile screens(dir.filePath(u"screens.json"_s));
    ASSERT_TRUE(screens.open(QIODevice::WriteOnly));
    screens.write(R"({"screens": [{"name": "Retina", "x": 0, "y": 0, "width": 1600, "height": 1200,
                                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}]})");
    screens.close();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(
        QString::fromUtf16(row.variable), QString::fromUtf16(row.value).replace(u"%1"_s, screens.fileName()));
    environment.insert(u"FORMS_TEST_DEVICE_PIXEL_RATIO"_s, u"2"_s);
    // The child runs the one test named below, whatever this run was asked for.
    for (const QString& name : { u"GTEST_FILTER"_s, u"GTEST_SHARD_INDEX"_s, u"GTEST_TOTAL_SHARDS"_s })
        environment.remove(name);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(), { u"--gtest_filter=FormTest.CaptionsFitOnScreen"_s });
    ASSERT_TRUE(child.waitForFinished(120'000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_s)) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ratios, FormScaling,
    testing::Values(ScalingRow { "ScaleFactor", u"QT_SCALE_FACTOR", u"2" },
        ScalingRow { "Screen", u"QT_QPA_PLATFORM", u"offscreen:configfile=%1" }),
    [](const testing::TestParamInfo<ScalingRow>& info) { return info.param.rowName; });

// Focus and tab order

TEST_F(FormTest, LowestTabIndexHasTheFocusWhenTheWindowOpens)
{
    showAndActivate();
    EXPECT_EQ(QApplication::focusWidget(), widget(u"Text1"));
}

TEST_F(FormTest, TabOrderFollowsTabIndices)
{
    const std::vector<std::pair<QStringView, int>> inTabOrder { { u"Text1", -1 }, { u"Grid", -1 },
        { u"Option1", 0 }, { u"Option1", 1 }, { u"Label1", -1 }, { u"Command1", -1 }, { u"ComboCols", -1 } };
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

} // namespace
} // namespace forms
