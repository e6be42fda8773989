#pragma once

// The one factor by which a form's whole twip layout is stretched so that the
// system font never clips a caption.
//
// The design was drawn for a narrower font than the system's, so each control
// that shows text is measured with the font it really has: the factor is the
// largest ratio, over those controls, of the widget's size hint to its design
// size in pixels, and never less than 1. Labels, option buttons and push
// buttons count with both width and height; text boxes and lists count with
// their height only, since their width hint says nothing about their content.
// Scaling every position and size by it keeps the design's proportions and
// gives every caption at least the room its widget asks for.
//
//   const double scale = layoutScaleFor(placed);   // 1.0 when everything fits as drawn

#include "forms/design.h"

#include <span>

class QWidget;

namespace forms {

struct PlacedControl {
    const ControlDesign* design = nullptr;
    QWidget* widget = nullptr;
};

/// The layout factor for `controls`, measured with each widget's current font and style.
[[nodiscard]] double layoutScaleFor(std::span<const PlacedControl> controls);

} // namespace forms
