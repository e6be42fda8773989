#pragma once

// A window described as plain data, in twips, apart from its handlers.
//
//   const FormDesign design{
//       .name = u"Form1"_s, .caption = u"Form1"_s, .clientWidth = 8745, .clientHeight = 3450,
//       .controls = {{.name = u"Text1"_s, .kind = ControlKind::TextBox,
//                     .left = 135, .top = 105, .width = 1560, .height = 330, .tabIndex = 0,
//                     .accessibleName = u"Filter text"_s, .placeholder = u"Filter"_s}}};

#include <QString>

#include <optional>
#include <vector>

namespace forms {

enum class ControlKind {
    TextBox, // one-line QLineEdit
    OptionButton, // QRadioButton; buttons with one name form one group
    Label, // QLabel
    CommandButton, // QPushButton
    DropDownList, // non-editable QComboBox
    Object, // made by the class factory registered under `className`
};

struct FontDesign {
    QString family {};
    double pointSize = 8.25;
    bool bold = false;
    bool underline = false;
};

enum class Selected { No, Yes };

struct ControlDesign {
    QString name {};
    ControlKind kind = ControlKind::Label;
    QString caption {};
    // Position and size in twips, from the client area's top-left corner.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int tabIndex = 0;
    // The index within a control array, or -1 for a lone control.
    int index = -1;
    // The class an Object control is made of.
    QString className {};
    // Unset: the platform's default font.
    std::optional<FontDesign> font {};
    // For an option button: drawn selected at start.
    Selected selected = Selected::No;
    // What assistive technology says of the control: what it is, and what it does.
    QString accessibleName {};
    QString accessibleDescription {};
    // Shown when the pointer rests on the control; empty for none.
    QString toolTip {};
    // For a text box: the grey hint shown while it is empty.
    QString placeholder {};
};

struct FormDesign {
    QString name {};
    QString caption {};
    // The client area at creation, in twips.
    int clientWidth = 0;
    int clientHeight = 0;
    std::vector<ControlDesign> controls {};
};

} // namespace forms
