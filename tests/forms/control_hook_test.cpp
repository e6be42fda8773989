// The call hook that tests use to make a control's k-th call fail: it sees
// each member before it runs, and when it raises, the member does nothing.

#include "automation/automation_error.h"
#include "forms/control.h"
#include "tests/forms/form_fixture.h"
#include "tests/support/printers.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace forms {
namespace {

using fixtures::FormTest;
using namespace Qt::StringLiterals;

struct HookCase {
    const char* name;
    const char16_t* control;
    ControlMember member;
    std::function<void(Control&)> call;
    // What the control shows afterwards, read from its widget.
    std::function<QString(QWidget*)> state;
};

QString comboState(QWidget* widget)
{
    const auto* combo = static_cast<QComboBox*>(widget);
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries.join(u'|') + u" at "_s + QString::number(combo->currentIndex());
}

QString geometryState(QWidget* widget)
{
    const QRect r = widget->geometry();
    return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

const HookCase kHookCases[] = {
    { "TextPut", u"Text1", ControlMember::Text, [](Control& c) { c.setText(u"abc"_s); },
        [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); } },
    { "AddItem", u"ComboCols", ControlMember::AddItem, [](Control& c) { c.addItem(u"Name"_s); }, comboState },
    { "ListIndexPut", u"ComboCols", ControlMember::ListIndex, [](Control& c) { c.setListIndex(-1); },
        comboState },
    { "Move", u"Text1", ControlMember::Move, [](Control& c) { c.move(0, 0, 1500, 300); }, geometryState },
};

TEST_F(FormTest, CallHookSeesTheMemberAndARaiseLeavesTheControlAsItWas)
{
    form().control(u"ComboCols").addItem(u"Age"_s);
    form().control(u"ComboCols").setListIndex(0);
    for (const HookCase& c : kHookCases) {
        SCOPED_TRACE(c.name);
        Control& control = form().control(c.control);
        const QString before = c.state(control.widget());
        std::vector<ControlMember> seen;
        control.setCallHook([&](const Control& called, ControlMember member) {
            EXPECT_EQ(&called, &control);
            seen.push_back(member);
            throw automation::AutomationError(automation::ErrorCode::InvalidPropertyValue);
        });
        EXPECT_RUNTIME_ERROR(c.call(control), automation::ErrorCode::InvalidPropertyValue);
        EXPECT_EQ(seen, std::vector<ControlMember> { c.member });
        EXPECT_EQ(c.state(control.widget()), before) << "the member ran although its hook raised";

        control.setCallHook({});
        c.call(control);
        EXPECT_NE(c.state(control.widget()), before) << "without a hook the member must run";
    }
}

TEST_F(FormTest, CallHookSeesReadsToo)
{
    std::vector<QString> seen;
    const auto record
        = [&](const Control&, ControlMember member) { seen.push_back(controlMemberName(member)); };
    form().control(u"Text1").setCallHook(record);
    form().control(u"ComboCols").setCallHook(record);
    (void)form().control(u"Text1").text();
    (void)form().control(u"ComboCols").listIndex();
    EXPECT_EQ(seen, (std::vector<QString> { u"Text"_s, u"ListIndex"_s }));
}

} // namespace
} // namespace forms
