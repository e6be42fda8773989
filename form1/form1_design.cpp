#include "form1/form1_design.h"

#include "report/contract.h"

namespace form1 {

using forms::ControlKind;
using forms::FontDesign;
using forms::Selected;

namespace {
// Rich text, so that the tool tip keeps its table and wraps nothing.
const QString kWildcardSyntax
    = QStringLiteral("<p>Custom Code takes the text as a wildcard pattern, ignoring case:</p>"
                     "<table>"
                     "<tr><td><b>?</b></td><td>any one character</td></tr>"
                     "<tr><td><b>*</b></td><td>any run of characters, none too</td></tr>"
                     "<tr><td><b>#</b></td><td>any one digit</td></tr>"
                     "<tr><td><b>[a-m]</b></td><td>one character in the range</td></tr>"
                     "<tr><td><b>[!a-m]</b></td><td>one character not in it</td></tr>"
                     "</table>"
                     "<p>Grid FilterText looks for the text itself, in every column.</p>"
                     "<p><b>F6</b> compares the two methods on the text, record by record; "
                     "<b>Ctrl+Shift+H</b> turns the highlighting of matches off and on.</p>");
} // namespace

const forms::FormDesign& form1Design()
{
    static const forms::FormDesign design{
        .name = QStringLiteral("Form1"),
        .caption = QStringLiteral("Form1"),
        .clientWidth = 8745,
        .clientHeight = 3450,
        .controls = {
            {.name = QStringLiteral("Text1"), .kind = ControlKind::TextBox,
             .left = 135, .top = 105, .width = 1560, .height = 330, .tabIndex = 0,
             .accessibleName = QStringLiteral("Filter text"),
             .accessibleDescription = QStringLiteral("Every key filters the records by this text, "
                                                     "with the filter method chosen beside it."),
             .toolTip = kWildcardSyntax,
             .placeholder = QStringLiteral("Filter")},
            {.name = QStringLiteral("wndReportControlFiles"), .kind = ControlKind::Object,
             .left = 135, .top = 600, .width = 4335, .height = 2235, .tabIndex = 1,
             .className = QString::fromUtf16(report::contract::kClassName),
             .accessibleName = QStringLiteral("Records"),
             .accessibleDescription = QStringLiteral("The records that the filter leaves shown.")},
            {.name = QStringLiteral("Option1"), .kind = ControlKind::OptionButton,
             .caption = QStringLiteral("Grid FilterText"),
             .left = 2010, .top = 255, .width = 1170, .height = 195, .tabIndex = 2, .index = 0,
             .selected = Selected::Yes,
             .accessibleName = QStringLiteral("Grid FilterText"),
             .accessibleDescription = QStringLiteral("The grid's own filter: shows the records that contain "
                                                     "the text in any column, ignoring case.")},
            {.name = QStringLiteral("Option1"), .kind = ControlKind::OptionButton,
             .caption = QStringLiteral("Custom Code"),
             .left = 3360, .top = 255, .width = 1410, .height = 195, .tabIndex = 3, .index = 1,
             .accessibleName = QStringLiteral("Custom Code"),
             .accessibleDescription = QStringLiteral("A wildcard pattern on the filter column: hides the shown "
                                                     "records that do not match it, until Reset.")},
            {.name = QStringLiteral("Label1"), .kind = ControlKind::Label,
             .caption = QStringLiteral("Filter Method"),
             .left = 2415, .top = 30, .width = 1380, .height = 255, .tabIndex = 4,
             .font = FontDesign{.family = QStringLiteral("MS Sans Serif"), .pointSize = 8.25,
                                .bold = true, .underline = true},
             .accessibleName = QStringLiteral("Filter Method"),
             .accessibleDescription = QStringLiteral("Heads the two filter methods below it.")},
            {.name = QStringLiteral("Command1"), .kind = ControlKind::CommandButton,
             .caption = QStringLiteral("Reset"),
             .left = 6840, .top = 120, .width = 1305, .height = 330, .tabIndex = 5,
             .accessibleName = QStringLiteral("Reset"),
             .accessibleDescription = QStringLiteral("Shows every record again; the grid's filter text "
                                                     "stays in force.")},
            {.name = QStringLiteral("ComboCols"), .kind = ControlKind::DropDownList,
             .left = 4920, .top = 120, .width = 1575, .height = 315, .tabIndex = 6,
             .accessibleName = QStringLiteral("Filter column"),
             .accessibleDescription = QStringLiteral("The column that the Custom Code method filters.")},
        },
    };
    return design;
}

} // namespace form1
