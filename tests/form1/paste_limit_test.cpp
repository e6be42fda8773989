// Text1 holds 32,767 characters, as it always has. A paste longer than that
// is cut, and the window says so for as long as the box holds what the cut
// left, also beside the error a cut pattern may raise.

#include "tests/form1/window_fixture.h"
#include "tests/support/printers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace form1 {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::WindowFixture;

const QString kNote = u"The pasted text was cut to 32,767 characters"_s;

// The text the status strip shows now: the status line's, or the error's in its place.
QString stripText(WindowFixture& fixture)
{
    QStringList texts;
    for (const QLabel* label : fixture.window().form().window()->statusBar()->findChildren<QLabel*>()) {
        if (label->isVisible())
            texts << label->text();
    }
    return texts.join(u'|');
}

void pasteByKey(WindowFixture& fixture, const QString& text, Qt::Key key, Qt::KeyboardModifier modifier)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(fixture.text1(), key, modifier);
}

TEST(PasteLimit, ACutPasteIsToldUntilTheTextChanges)
{
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifier modifier;
    } ways[] = {
        { "ControlV", Qt::Key_V, Qt::ControlModifier },
        { "ShiftInsert", Qt::Key_Insert, Qt::ShiftModifier },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        WindowFixture fixture;
        pasteByKey(fixture, QString(50'000, u'x'), way.key, way.modifier);
        EXPECT_EQ(fixture.text1()->text().size(), 32'767);
        // First in the line, which the filter text of 32,767 characters fills.
        EXPECT_TRUE(stripText(fixture).startsWith(kNote)) << stripText(fixture).left(200).toStdString();
        fixture.key(Qt::Key_Shift); // a release that changes nothing
        EXPECT_TRUE(stripText(fixture).startsWith(kNote)) << stripText(fixture).left(200).toStdString();
        fixture.key(Qt::Key_Backspace);
        EXPECT_FALSE(stripText(fixture).contains(kNote)) << stripText(fixture).toStdString();
    }
}

TEST(PasteLimit, APatternCutInsideABracketSaysWhyBesideTheError)
{
    WindowFixture fixture;
    fixture.clickOption(1);
    pasteByKey(fixture, QString(32'760, u'*') + u"[abcdefghij]"_s, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(fixture.window().form().errorText().contains(u"Invalid pattern string"_s));
    EXPECT_TRUE(stripText(fixture).contains(kNote)) << stripText(fixture).toStdString();
}

TEST(PasteLimit, WhatFitsAndWhatIsTypedSayNothing)
{
    WindowFixture fixture;
    pasteByKey(fixture, QString(32'767, u'x'), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fixture.text1()->text().size(), 32'767);
    EXPECT_FALSE(stripText(fixture).contains(kNote)) << "a paste that fits";
    fixture.type(u"y"_s);
    EXPECT_EQ(fixture.text1()->text().size(), 32'767);
    EXPECT_FALSE(stripText(fixture).contains(kNote)) << "a key typed into the full box";
}

} // namespace
} // namespace form1
