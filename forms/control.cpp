#include "forms/control.h"

#include "forms/entry_list_model.h"
#include "forms/entry_text.h"

#include "automation/automation_error.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QWidget>

#include <cassert>
#include <cmath>
#include <utility>

namespace forms {

using automation::AutomationError;
using automation::ErrorCode;

namespace {

constexpr std::int32_t kInvalidProcedureCall = 5;
constexpr std::int32_t kTextReadOnly = 383;

// Qt's own limit on a widget's size; anything beyond it cannot be shown.
constexpr double kMaxPixels = QWIDGETSIZE_MAX;

// Every list the runtime makes keeps its entries in an EntryListModel.
EntryListModel& entriesOf(const QComboBox& list)
{
    auto* entries = dynamic_cast<EntryListModel*>(list.model());
    assert(entries && "a list's entries were put in a model of another kind");
    return *entries;
}

bool isPlaceable(float twips, const Twips& scale)
{
    return std::isfinite(twips) && std::abs(twips * scale.layoutScale() / kTwipsPerPixel) <= kMaxPixels;
}

} // namespace

QString controlMemberName(ControlMember member)
{
    switch (member) {
    case ControlMember::Text: return QStringLiteral("Text");
    case ControlMember::ListIndex: return QStringLiteral("ListIndex");
    case ControlMember::SetFocus: return QStringLiteral("SetFocus");
    case ControlMember::AddItem: return QStringLiteral("AddItem");
    case ControlMember::Move: return QStringLiteral("Move");
    }
    return {};
}

Control::Control(const ControlDesign& design, QWidget* widget,
    automation::RefPtr<automation::Dispatch> object, const Twips& twips)
    : m_name(design.name)
    , m_index(design.index)
    , m_kind(design.kind)
    , m_widget(widget)
    , m_object(std::move(object))
    , m_twips(twips)
{
}

QString Control::text() const
{
    beforeCall(ControlMember::Text);
    switch (m_kind) {
    case ControlKind::TextBox: return m_shownText ? *m_shownText : static_cast<QLineEdit*>(m_widget)->text();
    case ControlKind::Label: return static_cast<QLabel*>(m_widget)->text();
    case ControlKind::OptionButton:
    case ControlKind::CommandButton: return static_cast<QAbstractButton*>(m_widget)->text();
    case ControlKind::DropDownList: {
        const auto* list = filledList();
        const QVariant whole = list->currentData();
        return whole.isValid() ? whole.toString() : list->currentText();
    }
    case ControlKind::Object: break;
    }
    throw AutomationError(ErrorCode::NotSupported, m_name);
}

void Control::setText(const QString& text)
{
    beforeCall(ControlMember::Text);
    switch (m_kind) {
    case ControlKind::TextBox: return static_cast<QLineEdit*>(m_widget)->setText(text);
    case ControlKind::Label: return static_cast<QLabel*>(m_widget)->setText(text);
    case ControlKind::OptionButton:
    case ControlKind::CommandButton: return static_cast<QAbstractButton*>(m_widget)->setText(text);
    case ControlKind::DropDownList: return selectEntry(text);
    case ControlKind::Object: break;
    }
    throw AutomationError(ErrorCode::NotSupported, m_name);
}

void Control::addItem(const QString& item)
{
    beforeCall(ControlMember::AddItem);
    auto* list = comboBox();
    EntryListModel& entries = entriesOf(*list);
    // An entry too long to show keeps its whole text as its data, for Text.
    QString shown = shownEntryText(item);
    QString whole = shown.size() == item.size() ? QString() : item;
    if (entries.isHoldingBack() && entries.rowCount() >= EntryListModel::kShownAtOnce)
        return entries.append(std::move(shown), std::move(whole));
    const int selected = list->currentIndex();
    entries.append(std::move(shown), std::move(whole));
    // A combo box selects its first entry by itself; a list keeps "no
    // selection" until the program sets ListIndex.
    list->setCurrentIndex(selected);
}

void Control::insertHeldEntries(QComboBox& list) const
{
    const int selected = list.currentIndex();
    entriesOf(list).insertHeld();
    list.setCurrentIndex(selected);
}

Control::EntriesInOneGo::EntriesInOneGo(Control& list)
    : m_list(list)
{
    entriesOf(*list.comboBox()).setHoldingBack(true);
}

Control::EntriesInOneGo::~EntriesInOneGo()
{
    auto* list = m_list.comboBox();
    m_list.insertHeldEntries(*list);
    entriesOf(*list).setHoldingBack(false);
    // Every entry is one line of the list's font, so a long list's popup is
    // laid out by its first entry's size rather than by measuring each. Only
    // a long list makes the popup's view this early; a short one makes it
    // when it first opens.
    if (list->count() > EntryListModel::kShownAtOnce) {
        if (auto* entries = qobject_cast<QListView*>(list->view()))
            entries->setUniformItemSizes(true);
    }
}

void Control::clear()
{
    auto* list = comboBox();
    entriesOf(*list).clear();
}

std::int16_t Control::listIndex() const
{
    beforeCall(ControlMember::ListIndex);
    return static_cast<std::int16_t>(filledList()->currentIndex());
}

void Control::setListIndex(std::int16_t index)
{
    beforeCall(ControlMember::ListIndex);
    auto* list = filledList();
    if (index < -1 || index >= list->count())
        throw AutomationError(ErrorCode::InvalidPropertyValue, m_name);
    list->setCurrentIndex(index);
}

void Control::setFocus()
{
    beforeCall(ControlMember::SetFocus);
    if (m_kind == ControlKind::Label)
        throw AutomationError(ErrorCode::NotSupported, m_name);
    if (!m_widget->isVisible() || !m_widget->isEnabled() || m_widget->focusPolicy() == Qt::NoFocus)
        throw AutomationError(
            kInvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"), m_name);
    m_widget->setFocus(Qt::OtherFocusReason);
}

void Control::move(float left, float top, float width, float height)
{
    beforeCall(ControlMember::Move);
    const bool placeable = isPlaceable(left, m_twips) && isPlaceable(top, m_twips)
        && isPlaceable(width, m_twips) && isPlaceable(height, m_twips);
    if (!placeable || width < 0 || height < 0)
        throw AutomationError(ErrorCode::InvalidPropertyValue, m_name);
    m_widget->setGeometry(m_twips.toPixels(left, top, width, height));
}

automation::RefPtr<automation::Dispatch> Control::object() const
{
    if (m_kind != ControlKind::Object)
        throw AutomationError(ErrorCode::NotSupported, m_name);
    return m_object;
}

automation::RefPtr<automation::Dispatch> Control::replaceObject(
    QWidget* widget, automation::RefPtr<automation::Dispatch> object)
{
    if (m_kind != ControlKind::Object)
        throw AutomationError(ErrorCode::NotSupported, m_name);
    m_widget = widget;
    return std::exchange(m_object, std::move(object));
}

QComboBox* Control::comboBox() const
{
    if (m_kind != ControlKind::DropDownList)
        throw AutomationError(ErrorCode::NotSupported, m_name);
    return static_cast<QComboBox*>(m_widget);
}

QComboBox* Control::filledList() const
{
    auto* list = comboBox();
    if (entriesOf(*list).isHoldingBack())
        insertHeldEntries(*list);
    return list;
}

void Control::selectEntry(const QString& text)
{
    // A list that cannot be typed into takes only the text of one of its entries.
    auto* list = filledList();
    int entry = list->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (entry < 0)
        entry = list->findData(text, Qt::UserRole, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (entry < 0)
        throw AutomationError(kTextReadOnly, QStringLiteral("'Text' property is read-only"), m_name);
    list->setCurrentIndex(entry);
}

} // namespace forms
