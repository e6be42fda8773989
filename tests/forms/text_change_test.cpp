// KeyUp belongs to key releases alone: a change of a text box's text that
// no key release follows (a paste from the context menu, an edit from it, a
// drop) raises none, and the next release sees the changed text. A key still
// raises one KeyUp per release, and a change the program makes raises none.

#include "tests/forms/form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <memory>

namespace forms::fixtures {
namespace {

class TextChangeTest : public FormTest {
protected:
    void SetUp() override
    {
        form().onKeyUp(u"Text1", [this](int keyCode, int shift) {
            m_keyUps.emplace_back(keyCode, shift);
            m_seen << form().control(u"Text1").text();
        });
        showAndActivate();
    }

    QLineEdit* text1() { return static_cast<QLineEdit*>(widget(u"Text1")); }

    // What choosing an entry of the box's own context menu does.
    void choose(const QString& name)
    {
        std::unique_ptr<QMenu> menu(text1()->createStandardContextMenu());
        QAction* entry = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().remove(u'&').startsWith(name))
                entry = action;
        ASSERT_NE(entry, nullptr) << name.toStdString();
        ASSERT_TRUE(entry->isEnabled()) << name.toStdString();
        entry->trigger();
    }

    std::vector<std::pair<int, int>> m_keyUps;
    QStringList m_seen;
};

TEST_F(TextChangeTest, ContextMenuPasteWaitsForTheNextKeyRelease)
{
    QApplication::clipboard()->setText(u"Tobin"_s);
    choose(u"Paste"_s);
    EXPECT_TRUE(m_keyUps.empty());
    QTest::keyClick(text1(), Qt::Key_Shift);
    EXPECT_EQ(m_keyUps, (std::vector<std::pair<int, int>> { { 16, 0 } }));
    EXPECT_EQ(m_seen, QStringList { u"Tobin"_s });
}

TEST_F(TextChangeTest, MenuEditsAndTheProgramsOwnChangeRaiseNone)
{
    form().control(u"Text1").setText(u"abc"_s);
    text1()->selectAll();
    choose(u"Delete"_s);
    choose(u"Undo"_s);
    choose(u"Redo"_s);
    EXPECT_TRUE(m_keyUps.empty());
}

TEST_F(TextChangeTest, TypedKeyIsOneKeyUpPerRelease)
{
    QTest::keyClick(text1(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(text1(), Qt::Key_A);
    EXPECT_EQ(m_keyUps, (std::vector<std::pair<int, int>> { { 86, 2 }, { 17, 0 }, { 65, 0 } }));
}

TEST_F(TextChangeTest, DroppedTextRaisesNone)
{
    QMimeData data;
    data.setText(u"Dazoza"_s);
    const QPoint at = text1()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(text1(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(text1(), &drop);
    EXPECT_EQ(text1()->text(), u"Dazoza"_s);
    EXPECT_TRUE(m_keyUps.empty());
}

} // namespace
} // namespace forms::fixtures
