#pragma once

// The sample report's settings, shared by LoadReport and every other load.
//
//   applySampleSettings(grid);   // Appearance, the grid's settings, member 17, RebuildRows

#include "automation/dispatch.h"

namespace form1 {

/// Writes the six Appearance settings and the six grid settings in their
/// order, calls member 17 and then RebuildRows, holding one reference to
/// `grid` throughout. Raises what the grid raises; what was written stays.
void applySampleSettings(const automation::RefPtr<automation::Dispatch>& grid);

} // namespace form1
