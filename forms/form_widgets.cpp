#include "forms/form_widgets.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cassert>

namespace forms {

namespace {

bool isDesignersDefault(const QString& family)
{
    return family.isEmpty() || family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0;
}

QWidget* makeWidget(const ControlDesign& design, QWidget* parent)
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
    case ControlKind::CommandButton: return new QPushButton(design.caption, parent);
    case ControlKind::DropDownList: {
        auto* list = new QComboBox(parent);
        list->setEditable(false);
        return list;
    }
    case ControlKind::Object: break;
    }
    assert(false && "Object controls are made by their class factory");
    return nullptr;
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
    QWidget* widget = makeWidget(design, parent);
    if (design.font)
        widget->setFont(fontFor(*design.font));
    return widget;
}

} // namespace forms
