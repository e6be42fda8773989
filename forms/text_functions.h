#pragma once

// The runtime's text functions other than Like.
//
//   forms::UCase(Variant(u"Hollick"_s));   // "HOLLICK"
//   forms::UCase(Variant(std::int32_t{40}));  // "40"
//   forms::UCase(Variant::null());         // null

#include "automation/variant.h"

namespace forms {

/// Upper-cases text with Qt's case tables, so "ß" becomes "SS". Null stays
/// null; any other kind is first converted to its string (empty gives ""),
/// and an object raises 13.
[[nodiscard]] automation::Variant UCase(const automation::Variant& value);

} // namespace forms
