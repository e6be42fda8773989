#include "forms/form_layout.h"

#include "forms/twips.h"

#include <QWidget>

#include <algorithm>

namespace forms {

namespace {

enum class Measure { None, Height, WidthAndHeight };

Measure measureOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label:
    case ControlKind::OptionButton:
    case ControlKind::CommandButton: return Measure::WidthAndHeight;
    case ControlKind::TextBox:
    case ControlKind::DropDownList: return Measure::Height;
    case ControlKind::Object: return Measure::None;
    }
    return Measure::None;
}

// How much `hint` pixels exceed `twips` drawn at scale 1; 0 when there is no design size.
double ratio(int hint, int twips)
{
    return twips > 0 ? hint * kTwipsPerPixel / twips : 0.0;
}

double scaleFor(const PlacedControl& control)
{
    const Measure measure = measureOf(control.design->kind);
    if (measure == Measure::None)
        return 0.0;
    // Measure with the style and font the widget will be shown with.
    control.widget->ensurePolished();
    const QSize hint = control.widget->sizeHint();
    double scale = ratio(hint.height(), control.design->height);
    if (measure == Measure::WidthAndHeight)
        scale = std::max(scale, ratio(hint.width(), control.design->width));
    return scale;
}

} // namespace

double layoutScaleFor(std::span<const PlacedControl> controls)
{
    double scale = 1.0;
    for (const PlacedControl& control : controls)
        scale = std::max(scale, scaleFor(control));
    return scale;
}

} // namespace forms
