#pragma once

// The interface of one control on a form, as the window module uses it.
//
//   form.control(u"ComboCols").addItem(u"Name"_s);
//   form.control(u"ComboCols").setListIndex(0);
//   QString text = form.control(u"Text1").text();
//
// Every call checks its status and raises the platform's error when it fails:
// a member the control's kind lacks raises 438, a bad value raises 380.

#include "automation/dispatch.h"
#include "forms/design.h"
#include "forms/twips.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class QComboBox;
class QWidget;

namespace forms {

class Control;

/// The members a call hook sees; a get and a put of one property are one member.
enum class ControlMember { Text, ListIndex, SetFocus, AddItem, Move };
/// The member's name as the window module writes it: "ListIndex".
[[nodiscard]] QString controlMemberName(ControlMember member);

/// Runs before a member of the list above. It may raise; the member then
/// does nothing, as when the control itself fails. The tests use it to make
/// the k-th call of a handler fail.
using ControlCallHook = std::function<void(const Control& control, ControlMember member)>;

class Control {
public:
    /// While it lives, text() of a text box answers `text` in place of the
    /// box's own: a held key release's handler sees the box as it was then.
    class TextShown {
    public:
        TextShown(Control& control, const QString& text)
            : m_control(control)
            , m_previous(std::exchange(control.m_shownText, text))
        {
        }
        ~TextShown() { m_control.m_shownText = std::move(m_previous); }
        TextShown(const TextShown&) = delete;
        TextShown& operator=(const TextShown&) = delete;

    private:
        Control& m_control;
        std::optional<QString> m_previous;
    };

    /// While it lives, the entries that addItem() appends to a list reach the
    /// list's views in one insertion: when it ends, or before the list is next
    /// read or changed otherwise. A million captions cost one change of the
    /// list's model, not a million, and the list ends as addItem() alone leaves it.
    class EntriesInOneGo {
    public:
        explicit EntriesInOneGo(Control& list);
        ~EntriesInOneGo();
        EntriesInOneGo(const EntriesInOneGo&) = delete;
        EntriesInOneGo& operator=(const EntriesInOneGo&) = delete;

    private:
        Control& m_list;
    };

    Control(const ControlDesign& design, QWidget* widget, automation::RefPtr<automation::Dispatch> object,
        const Twips& twips);

    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] ControlKind kind() const { return m_kind; }
    [[nodiscard]] QWidget* widget() const { return m_widget; }

    /// The text of a text box, the caption of a label or button, the
    /// selected entry's text of a list.
    [[nodiscard]] QString text() const;
    void setText(const QString& text);

    /// Appends an entry to a list.
    void addItem(const QString& item);
    /// Removes every entry of a list; nothing is selected then.
    void clear();
    /// The selected entry of a list, -1 for none.
    [[nodiscard]] std::int16_t listIndex() const;
    /// Selects entry `index` of a list, -1 for none. Raises 380 outside -1..count-1.
    void setListIndex(std::int16_t index);

    /// Gives the keyboard focus to the control. Raises 5 "Invalid procedure
    /// call or argument" when it cannot take the focus (hidden or disabled).
    void setFocus();

    /// Places the control, in twips. Raises 380 for a negative width or height.
    void move(float left, float top, float width, float height);

    /// Installs `hook` before every Text, ListIndex, SetFocus, AddItem and
    /// Move of this control; an empty hook removes it.
    void setCallHook(ControlCallHook hook) { m_callHook = std::move(hook); }

    /// The late-bound object of an Object control: a new reference. Raises 438
    /// for a standard control.
    [[nodiscard]] automation::RefPtr<automation::Dispatch> object() const;
    /// Makes an Object control stand for `widget` and `object` from now on,
    /// and hands back the old object's reference; the form places the widget
    /// and retires the old one.
    [[nodiscard]] automation::RefPtr<automation::Dispatch> replaceObject(
        QWidget* widget, automation::RefPtr<automation::Dispatch> object);

private:
    /// The list widget; raises 438 for any other kind.
    [[nodiscard]] QComboBox* comboBox() const;
    /// The list widget with every entry appended so far in it.
    [[nodiscard]] QComboBox* filledList() const;
    /// Puts the entries held back in the list, keeping its selection.
    void insertHeldEntries(QComboBox& list) const;
    void selectEntry(const QString& text);
    void beforeCall(ControlMember member) const
    {
        if (m_callHook)
            m_callHook(*this, member);
    }

    QString m_name;
    int m_index;
    ControlKind m_kind;
    QWidget* m_widget;
    automation::RefPtr<automation::Dispatch> m_object;
    const Twips& m_twips;
    ControlCallHook m_callHook;
    std::optional<QString> m_shownText;
};

} // namespace forms
