#pragma once

// The Qt widget that stands for each standard kind of control, and the
// attributes every control's widget takes from its design.
//
//   QWidget* edit = makeStandardWidget(textBoxDesign, clientArea);  // a QLineEdit
//   applyDesign(textBoxDesign, edit);   // name, font, accessible name, tool tip…
//   QFont font = fontFor(FontDesign{.family = u"MS Sans Serif"_s, .bold = true});

#include "forms/design.h"

#include <QFont>

class QWidget;

namespace forms {

/// The font that stands for `design`. "MS Sans Serif", the designer's default,
/// becomes the system's sans-serif font at the design's point size.
[[nodiscard]] QFont fontFor(const FontDesign& design);

/// A new widget under `parent` for a control of any kind but Object, with its
/// caption and starting state; not yet placed. Throws std::invalid_argument
/// for an Object control, which only its class factory can make.
[[nodiscard]] QWidget* makeStandardWidget(const ControlDesign& design, QWidget* parent);

/// Gives `widget`, of any kind of control, what its design says beyond its
/// place: the control's name and index, its font, its accessible name and
/// description, its tool tip and a text box's placeholder. A push button
/// is clicked by Enter and Return while it has the focus.
void applyDesign(const ControlDesign& design, QWidget* widget);

} // namespace forms
