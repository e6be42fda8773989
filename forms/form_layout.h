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
//   window->setMinimumSize(minimumClientSize(placed, Twips(scale)) + frame);

#include "forms/design.h"
#include "forms/twips.h"

#include <QSize>

#include <span>

class QWidget;

namespace forms {

struct PlacedControl {
    const ControlDesign* design = nullptr;
    QWidget* widget = nullptr;
};

/// The layout factor for `controls`, measured with each widget's current font and style.
[[nodiscard]] double layoutScaleFor(std::span<const PlacedControl> controls);

/// The smallest client area, in pixels at `twips`'s scale, in which every
/// control stands whole where the design puts it, with the design's smallest
/// left and top margins repeated on the right and at the bottom. An Object
/// control counts with the minimum size its widget asks for rather than its
/// design size, since the handlers size it to what the window leaves.
[[nodiscard]] QSize minimumClientSize(std::span<const PlacedControl> controls, const Twips& twips);

} // namespace forms
