#include "form1/form1_design.h"

#include "report/contract.h"

namespace form1 {

using forms::ControlKind;
using forms::FontDesign;
using forms::Selected;

const forms::FormDesign& form1Design()
{
    static const forms::FormDesign design{
        .name = QStringLiteral("Form1"),
        .caption = QStringLiteral("Form1"),
        .clientWidth = 8745,
        .clientHeight = 3450,
        .controls = {
            {.name = QStringLiteral("Text1"), .kind = ControlKind::TextBox,
             .left = 135, .top = 105, .width = 1560, .height = 330, .tabIndex = 0},
            {.name = QStringLiteral("wndReportControlFiles"), .kind = ControlKind::Object,
             .left = 135, .top = 600, .width = 4335, .height = 2235, .tabIndex = 1,
             .className = QString::fromUtf16(report::contract::kClassName)},
            {.name = QStringLiteral("Option1"), .kind = ControlKind::OptionButton,
             .caption = QStringLiteral("Grid FilterText"),
             .left = 2010, .top = 255, .width = 1170, .height = 195, .tabIndex = 2, .index = 0,
             .selected = Selected::Yes},
            {.name = QStringLiteral("Option1"), .kind = ControlKind::OptionButton,
             .caption = QStringLiteral("Custom Code"),
             .left = 3360, .top = 255, .width = 1410, .height = 195, .tabIndex = 3, .index = 1},
            {.name = QStringLiteral("Label1"), .kind = ControlKind::Label,
             .caption = QStringLiteral("Filter Method"),
             .left = 2415, .top = 30, .width = 1380, .height = 255, .tabIndex = 4,
             .font = FontDesign{.family = QStringLiteral("MS Sans Serif"), .pointSize = 8.25,
                                .bold = true, .underline = true}},
            {.name = QStringLiteral("Command1"), .kind = ControlKind::CommandButton,
             .caption = QStringLiteral("Reset"),
             .left = 6840, .top = 120, .width = 1305, .height = 330, .tabIndex = 5},
            {.name = QStringLiteral("ComboCols"), .kind = ControlKind::DropDownList,
             .left = 4920, .top = 120, .width = 1575, .height = 315, .tabIndex = 6},
        },
    };
    return design;
}

} // namespace form1
