// A list filled inside Control::EntriesInOneGo ends exactly as one filled by
// addItem alone: the same entries in the same order, their whole texts and
// tool tips, no selection, and a raise part way keeps what came before it.

#include "automation/automation_error.h"
#include "forms/control.h"
#include "forms/entry_list_model.h"
#include "tests/forms/form_fixture.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <optional>

namespace forms {
namespace {

using fixtures::FormTest;
using namespace Qt::StringLiterals;

// What the list holds, read from its widget entry by entry.
QStringList listState(const QComboBox& list)
{
    QStringList state { u"selected %1"_s.arg(list.currentIndex()) };
    for (int i = 0; i < list.count(); ++i) {
        state << list.itemText(i) + u" | "_s + list.itemData(i, Qt::UserRole).toString() + u" | "_s
                + list.itemData(i, Qt::ToolTipRole).toString();
    }
    return state;
}

// Captions as a file may have them, one of them too long for a line.
QStringList captions(int count)
{
    QStringList all;
    for (int i = 0; i < count; ++i)
        all << (i == count / 2 ? u"Top of %1\nand its second line"_s.arg(i) : u"Column %1"_s.arg(i));
    return all;
}

class EntriesInOneGoTest : public FormTest {
protected:
    Control& list() { return form().control(u"ComboCols"); }
    QComboBox& listWidget() { return *static_cast<QComboBox*>(list().widget()); }

    // Fills the list with `entries`, in one go or not; the hook raises at
    // AddItem number `failAt` when given.
    QStringList filled(const QStringList& entries, bool inOneGo, std::optional<int> failAt = {})
    {
        list().clear();
        int calls = 0;
        list().setCallHook([&](const Control&, ControlMember member) {
            if (member == ControlMember::AddItem && ++calls == failAt)
                throw automation::AutomationError(automation::ErrorCode::InvalidPropertyValue, u"hook"_s);
        });
        try {
            std::optional<Control::EntriesInOneGo> batch;
            if (inOneGo)
                batch.emplace(list());
            for (const QString& entry : entries)
                list().addItem(entry);
        } catch (const automation::AutomationError&) {
        }
        list().setCallHook({});
        return listState(listWidget());
    }
};

TEST_F(EntriesInOneGoTest, EndsAsAddItemAloneLeavesTheList)
{
    const struct {
        const char* name;
        int count;
        std::optional<int> failAt;
    } cases[] = {
        { "Three", 3, {} },
        { "ShortOfTheHoldingBack", 1000, {} },
        { "ManyHeldBack", 5000, {} },
        { "RaisedAmongTheHeld", 5000, 3001 },
        { "RaisedBeforeAnyIsHeld", 5000, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList entries = captions(c.count);
        const QStringList alone = filled(entries, false, c.failAt);
        ASSERT_EQ(alone.size(), 1 + (c.failAt ? *c.failAt - 1 : c.count));
        EXPECT_EQ(filled(entries, true, c.failAt), alone);
    }
}

// The list is read and changed inside the batch, as Form1 sets ListIndex
// after the captions: every entry added so far is there to be chosen.
TEST_F(EntriesInOneGoTest, ReadingTheListInsideShowsEveryEntrySoFar)
{
    list().clear();
    const QStringList entries = captions(3000);
    const Control::EntriesInOneGo batch(list());
    for (const QString& entry : entries)
        list().addItem(entry);
    list().setListIndex(2999);
    EXPECT_EQ(list().listIndex(), 2999);
    EXPECT_EQ(list().text(), entries.back());
    list().setText(entries[1500]);
    EXPECT_EQ(listWidget().currentText(), u"Top of 1500…"_s);
    EXPECT_EQ(list().text(), entries[1500]);
    list().addItem(u"After"_s);
    EXPECT_EQ(listWidget().count(), 3000);
}

// The list's model takes Qt's own calls on a combo box as well, should
// anything but addItem() fill or empty it.
TEST(EntryListModel, TakesTheComboBoxsOwnInsertsAndRemovals)
{
    QComboBox combo;
    auto* entries = new EntryListModel(&combo);
    combo.setModel(entries);
    entries->append(u"Name"_s, {});
    combo.addItem(u"Age"_s);
    combo.insertItem(0, u"First"_s, u"the whole first"_s);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0) + combo.itemText(1) + combo.itemText(2), u"FirstNameAge"_s);
    EXPECT_EQ(combo.itemData(0, Qt::UserRole).toString(), u"the whole first"_s);
    EXPECT_FALSE(combo.itemData(1, Qt::UserRole).isValid());
    combo.removeItem(1);
    EXPECT_EQ(combo.itemText(0) + combo.itemText(1), u"FirstAge"_s);
    combo.clear();
    EXPECT_EQ(combo.count(), 0);
}

} // namespace
} // namespace forms
