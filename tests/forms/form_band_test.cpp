// What every control takes from its design beyond its place, the keyboard's
// Enter on the band, and the band's text under a light and a dark palette.

#include "forms/design.h"
#include "forms/form.h"
#include "forms/form_widgets.h"
#include "tests/forms/form_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace forms {
namespace {

using namespace Qt::StringLiterals;
using namespace forms::fixtures;

std::string traceOf(const ControlDesign& d)
{
    return d.name.toStdString() + "(" + std::to_string(d.index) + ")";
}

// Design attributes

class FormDesignAttributesTest : public FormTest {
protected:
    // Every control, the Object one too, gets attributes of its own.
    void SetUp() override
    {
        for (ControlDesign& d : m_design.controls) {
            const QString id = d.name + QString::number(d.index);
            d.accessibleName = u"name of "_s + id;
            d.accessibleDescription = u"what "_s + id + u" does"_s;
            d.toolTip = u"tip for "_s + id;
            if (d.kind == ControlKind::TextBox)
                d.placeholder = u"Filter"_s;
        }
        m_form = std::make_unique<Form>(m_design, m_registry);
    }
};

TEST_F(FormDesignAttributesTest, ReachEveryControlsWidget)
{
    for (const ControlDesign& d : m_design.controls) {
        SCOPED_TRACE(traceOf(d));
        const QWidget* w = widget(d.name, d.index);
        EXPECT_EQ(w->accessibleName(), d.accessibleName);
        EXPECT_EQ(w->accessibleDescription(), d.accessibleDescription);
        EXPECT_EQ(w->toolTip(), d.toolTip);
    }
    EXPECT_EQ(static_cast<QLineEdit*>(widget(u"Text1"))->placeholderText(), u"Filter"_s);
}

TEST(FormWidgets, ObjectDesignIsNoStandardWidget)
{
    QWidget parent;
    const ControlDesign object {
        .name = u"Grid"_s, .kind = ControlKind::Object, .className = u"Any.Class"_s
    };
    EXPECT_THROW((void)makeStandardWidget(object, &parent), std::invalid_argument);
    EXPECT_TRUE(parent.children().isEmpty());
}

// Enter

struct KeyRow {
    friend void PrintTo(const KeyRow& row, std::ostream* os) { *os << row.rowName; }

    const char* rowName;
    const char16_t* control;
    int index;
    Qt::Key key;
    std::vector<int> clicks;
};

class FormEnterTest : public FormTest, public testing::WithParamInterface<KeyRow> { };

// The focused push button takes Enter, Return and Space as a click. An
// option button is chosen by the arrows, which click it already; Enter on it,
// as on the window it comes from, does nothing. Without a default button
// Return in the text box clicks nothing either.
TEST_P(FormEnterTest, ClicksOnlyTheFocusedPushButton)
{
    const KeyRow& row = GetParam();
    std::vector<int> clicks;
    form().onClick(u"Command1", [&](int index) { clicks.push_back(index); });
    form().onClick(u"Option1", [&](int index) { clicks.push_back(index); });
    showAndActivate();
    QWidget* target = widget(row.control, row.index);
    target->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == target; }));
    QTest::keyClick(target, row.key);
    EXPECT_EQ(clicks, row.clicks);
}

INSTANTIATE_TEST_SUITE_P(Keys, FormEnterTest,
    testing::Values(KeyRow { "ReturnOnReset", u"Command1", -1, Qt::Key_Return, { -1 } },
        KeyRow { "EnterOnReset", u"Command1", -1, Qt::Key_Enter, { -1 } },
        KeyRow { "SpaceOnReset", u"Command1", -1, Qt::Key_Space, { -1 } },
        KeyRow { "ReturnOnAnOption", u"Option1", 1, Qt::Key_Return, {} },
        KeyRow { "ReturnInTheTextBox", u"Text1", -1, Qt::Key_Return, {} }),
    [](const testing::TestParamInfo<KeyRow>& info) { return info.param.rowName; });

// Readable text

double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrast(QRgb a, QRgb b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

void setCaption(QWidget* widget, const QString& text)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* list = qobject_cast<QComboBox*>(widget))
        list->setItemText(0, text);
}

// The best contrast between the control's text and what lies under it: the
// control is drawn with and without a caption, and the pixels that differ
// are the text's.
double textContrast(QWidget* widget)
{
    setCaption(widget, u"Hollick Brandt"_s);
    const QImage with = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    setCaption(widget, {});
    const QImage without = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    double best = 1.0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                best = std::max(best, contrast(with.pixel(x, y), without.pixel(x, y)));
    return best;
}

QPalette darkPalette()
{
    QPalette dark(QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
    return dark;
}

struct PaletteRow {
    friend void PrintTo(const PaletteRow& row, std::ostream* os) { *os << row.rowName; }

    const char* rowName;
    QPalette (*palette)();
};

class FormPaletteTest : public testing::TestWithParam<PaletteRow> {
protected:
    void TearDown() override { QApplication::setPalette(m_saved); }

    QPalette m_saved = QApplication::palette();
};

// Text on screen needs a contrast of 4.5 to be read with ease; the band's
// colours all come from the palette, so any palette that reads well keeps it.
TEST_P(FormPaletteTest, BandTextStaysReadable)
{
    QApplication::setPalette(GetParam().palette());
    const FormDesign design = testDesign();
    const ClassRegistry registry = testRegistry();
    Form form(design, registry);
    static_cast<QComboBox*>(form.control(u"ComboCols").widget())->addItem(u"Name"_s);
    for (const ControlDesign& d : design.controls) {
        if (d.kind == ControlKind::Object)
            continue;
        SCOPED_TRACE(traceOf(d));
        EXPECT_GE(textContrast(form.control(d.name, d.index).widget()), 4.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, FormPaletteTest,
    testing::Values(PaletteRow { "Light", [] { return QApplication::style()->standardPalette(); } },
        PaletteRow { "Dark", darkPalette }),
    [](const testing::TestParamInfo<PaletteRow>& info) { return info.param.rowName; });

} // namespace
} // namespace forms
