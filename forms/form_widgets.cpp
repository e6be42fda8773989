#include "forms/form_widgets.h"

#include "forms/entry_list_model.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cassert>
#include <stdexcept>

namespace forms {

namespace {

bool isDesignersDefault(const QString& family)
{
    return family.isEmpty() || family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0;
}

} // namespace

QFont fontFor(const FontDesign& design)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (!isDesignersDefault(design.family)) {
        font.setFamily(design.family);
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPointSizeF(design.pointSize);
    font.setBold(design.bold);
    font.setUnderline(design.underline);
    return font;
}

QWidget* makeStandardWidget(const ControlDesign& design, QWidget* parent)
{
    switch (design.kind) {
    case ControlKind::TextBox: return new QLineEdit(parent);
    case ControlKind::OptionButton: {
        auto* option = new QRadioButton(design.caption, parent);
        option->setChecked(design.selected == Selected::Yes);
        return option;
    }
    case ControlKind::Label: {
        auto* label = new QLabel(design.caption, parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::CommandButton: {
        auto* button = new QPushButton(design.caption, parent);
        // The window's platform clicks the focused button on Enter; Qt does
        // that outside dialogs only for an auto-default button.
        button->setAutoDefault(true);
        return button;
    }
    case ControlKind::DropDownList: {
        auto* list = new QComboBox(parent);
        list->setEditable(false);
        list->setModel(new EntryListModel(list));
        return list;
    }
    case ControlKind::Object: break;
    }
    throw std::invalid_argument("an Object control is made by its class factory, not as a standard widget");
}

void applyDesign(const ControlDesign& design, QWidget* widget)
{
    widget->setObjectName(design.name);
    if (design.index >= 0)
        widget->setProperty("Index", design.index);
    if (design.font)
        widget->setFont(fontFor(*design.font));
    widget->setAccessibleName(design.accessibleName);
    widget->setAccessibleDescription(design.accessibleDescription);
    widget->setToolTip(design.toolTip);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setPlaceholderText(design.placeholder);
    else
        assert(design.placeholder.isEmpty() && "only a text box shows a placeholder");
}

} // namespace forms
