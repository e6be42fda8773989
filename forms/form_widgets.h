#pragma once

// The Qt widget that stands for each standard kind of control.
//
//   QWidget* edit = makeStandardWidget(textBoxDesign, clientArea);  // a QLineEdit
//   QFont font = fontFor(FontDesign{.family = u"MS Sans Serif"_s, .bold = true});

#include "forms/design.h"

#include <QFont>

class QWidget;

namespace forms {

/// The font that stands for `design`. "MS Sans Serif", the designer's default,
/// becomes the system's sans-serif font at the design's point size.
[[nodiscard]] QFont fontFor(const FontDesign& design);

/// A new widget under `parent` for a control of any kind but Object, with its
/// caption, font and starting state; not yet placed.
[[nodiscard]] QWidget* makeStandardWidget(const ControlDesign& design, QWidget* parent);

} // namespace forms
