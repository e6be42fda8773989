#pragma once

// A small window for the runtime's tests: the real window's shape, with a
// stand-in object control, built fresh for every test.

#include "automation/dispatch.h"
#include "automation/ref_counted.h"
#include "forms/class_registry.h"
#include "forms/design.h"
#include "forms/form.h"
#include "tests/support/counting_test.h"

#include <QMainWindow>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace forms::fixtures {

using namespace Qt::StringLiterals;

inline constexpr auto kFakeClass = u"Test.FakeObject";

class FakeObject : public automation::Dispatch { };

// The window's real shape, listed out of tab order so that the order of the
// list and the order of the tab indices cannot be confused.
inline FormDesign testDesign()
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

inline ClassRegistry testRegistry()
{
    ClassRegistry registry;
    registry.registerClass(QString::fromUtf16(kFakeClass), [](QWidget* parent) {
        auto* widget = new QWidget(parent);
        widget->setFocusPolicy(Qt::StrongFocus);
        return CreatedObject { widget, automation::makeRef<FakeObject>() };
    });
    return registry;
}

class FormTest : public testsupport::CountingTest {
protected:
    void releaseAll() override { m_form.reset(); }

    Form& form() { return *m_form; }
    QWidget* widget(QStringView name, int index = -1) { return form().control(name, index).widget(); }

    void showAndActivate()
    {
        form().show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form().window()));
    }

    FormDesign m_design = testDesign();
    ClassRegistry m_registry = testRegistry();
    std::unique_ptr<Form> m_form = std::make_unique<Form>(m_design, m_registry);
};

} // namespace forms::fixtures
