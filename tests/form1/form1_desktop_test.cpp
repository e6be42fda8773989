// The window as assistive technology and the keyboard meet it: the accessible
// tree's names and roles, the syntax the text box offers, Enter on Reset, and
// the band whole at the window's smallest size.

#include "tests/form1/window_fixture.h"

#include "form1/form1_design.h"

#include <QAccessible>
#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace form1 {
namespace {

using testing::WindowFixture;
using Records = std::vector<int>;

// What the accessible tree says of one control's widget.
struct Heard {
    QAccessible::Role role;
    QString name;
    QString description;
};

// Walks the accessible tree down from the window, as a screen reader does,
// and keeps what it says of each widget it meets.
std::map<const QObject*, Heard> walkAccessibleTree(QWidget* window)
{
    std::map<const QObject*, Heard> heard;
    const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        if (!node || !node->isValid() || depth > 8)
            return;
        heard[node->object()]
            = { node->role(), node->text(QAccessible::Name), node->text(QAccessible::Description) };
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(window), 0);
    return heard;
}

struct AccessibleCase {
    const char* control;
    int index;
    QAccessible::Role role;
    const char16_t* name;
};

const AccessibleCase kBand[] = {
    { "Text1", -1, QAccessible::EditableText, u"Filter text" },
    { "Option1", 0, QAccessible::RadioButton, u"Grid FilterText" },
    { "Option1", 1, QAccessible::RadioButton, u"Custom Code" },
    { "Label1", -1, QAccessible::StaticText, u"Filter Method" },
    { "Command1", -1, QAccessible::PushButton, u"Reset" },
    { "ComboCols", -1, QAccessible::ComboBox, u"Filter column" },
    { "wndReportControlFiles", -1, QAccessible::Table, u"Records" },
};

QWidget* controlWidget(WindowFixture& fixture, const char* name, int index)
{
    return fixture.window().form().control(QString::fromLatin1(name), index).widget();
}

TEST(Form1Accessibility, TreeNamesAndDescribesEveryControl)
{
    WindowFixture fixture;
    const std::map<const QObject*, Heard> heard = walkAccessibleTree(fixture.window().form().window());
    for (const AccessibleCase& c : kBand) {
        SCOPED_TRACE(c.control + std::to_string(c.index));
        const auto found = heard.find(controlWidget(fixture, c.control, c.index));
        ASSERT_NE(found, heard.end()) << "not in the accessible tree";
        EXPECT_EQ(found->second.role, c.role);
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(controlWidget(fixture, c.control, c.index)->accessibleName(), name);
#ifdef Q_OS_UNIX
        // Qt on Unix names a list by its current entry, as the desktop's
        // screen readers expect, and keeps the widget's name for the label.
        if (c.role == QAccessible::ComboBox) {
            EXPECT_EQ(found->second.name, fixture.comboCols()->currentText());
            continue;
        }
#endif
        EXPECT_EQ(found->second.name, name);
        EXPECT_FALSE(found->second.description.isEmpty());
        EXPECT_NE(found->second.description, found->second.name);
    }
}

TEST(Form1Accessibility, TextBoxOffersThePlaceholderAndTheWildcardSyntax)
{
    WindowFixture fixture;
    EXPECT_EQ(fixture.text1()->placeholderText(), u"Filter"_qs);
    const QString tip = fixture.text1()->toolTip();
    for (const char* syntax : { "?", "*", "#", "[a-m]", "[!a-m]", "F6", "Ctrl+Shift+H" }) {
        SCOPED_TRACE(syntax);
        EXPECT_TRUE(tip.contains(QString::fromLatin1(syntax))) << tip.toStdString();
    }
}

TEST(Form1Keyboard, ReturnOnTheFocusedResetShowsEveryRecord)
{
    WindowFixture fixture;
    fixture.clickOption(1);
    fixture.type(u"an"_qs);
    ASSERT_EQ(fixture.shownRecords(), (Records { 1, 5 }));
    fixture.command1()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == fixture.command1(); }));
    QTest::keyClick(fixture.command1(), Qt::Key_Return);
    EXPECT_EQ(fixture.shownRecords(), (Records { 1, 2, 3, 4, 5, 6 }));
    EXPECT_TRUE(fixture.window().form().errorText().isEmpty());
}

TEST(Form1Window, SmallestWindowKeepsTheBandWholeAndSomeOfTheGrid)
{
    WindowFixture fixture;
    forms::Form& form = fixture.window().form();
    const QSize designed = form.clientArea()->size();
    form.window()->resize(1, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.clientArea()->size() != designed; }));
    const QRect client = form.clientArea()->rect();
    for (const forms::ControlDesign& d : form1Design().controls) {
        SCOPED_TRACE(d.name.toStdString() + std::to_string(d.index));
        const QWidget* widget = form.control(d.name, d.index).widget();
        EXPECT_TRUE(client.contains(widget->geometry()));
        if (d.kind != forms::ControlKind::TextBox && d.kind != forms::ControlKind::DropDownList) {
            EXPECT_LE(widget->sizeHint().width(), widget->width()) << "the caption would be cut off";
        }
    }
    EXPECT_GE(fixture.grid()->height(), fixture.grid()->minimumSizeHint().height()) << "no room for the grid";
    EXPECT_TRUE(form.errorText().isEmpty()) << form.errorText().toStdString();
}

} // namespace
} // namespace form1
