#pragma once

#include "forms/design.h"

namespace form1 {

/// The window's design data: its caption, its client area and every control
/// with its place in twips and its tab index.
[[nodiscard]] const forms::FormDesign& form1Design();

} // namespace form1
