#include "forms/form_layout.h"

#include "forms/twips.h"

#include <QWidget>

#include <algorithm>
#include <climits>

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

// Where the control's right and bottom edges must reach, in pixels.
QPoint farCorner(const PlacedControl& control, const Twips& twips)
{
    const ControlDesign& d = *control.design;
    const QRect placed = twips.toPixels(d.left, d.top, d.width, d.height);
    if (d.kind != ControlKind::Object)
        return { placed.left() + placed.width(), placed.top() + placed.height() };
    const QSize least = control.widget->minimumSizeHint().expandedTo(control.widget->minimumSize());
    return { placed.left() + least.width(), placed.top() + least.height() };
}

} // namespace

double layoutScaleFor(std::span<const PlacedControl> controls)
{
    double scale = 1.0;
    for (const PlacedControl& control : controls)
        scale = std::max(scale, scaleFor(control));
    return scale;
}

QSize minimumClientSize(std::span<const PlacedControl> controls, const Twips& twips)
{
    if (controls.empty())
        return { 0, 0 };
    QPoint far(0, 0);
    QPoint margin(INT_MAX, INT_MAX);
    for (const PlacedControl& control : controls) {
        const QPoint corner = farCorner(control, twips);
        far = { std::max(far.x(), corner.x()), std::max(far.y(), corner.y()) };
        margin = { std::min(margin.x(), twips.toPixels(control.design->left)),
            std::min(margin.y(), twips.toPixels(control.design->top)) };
    }
    return { far.x() + std::max(0, margin.x()), far.y() + std::max(0, margin.y()) };
}

} // namespace forms
