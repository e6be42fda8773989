#pragma once

// Packs a colour as the platform stores it: 0x00BBGGRR.
//
//   forms::RGB(150, 150, 20);   // 1349270
//   forms::RGB(300, -5, 0);     // 255: each part is clamped to 0..255

#include <algorithm>
#include <cstdint>

namespace forms {

[[nodiscard]] constexpr std::int32_t RGB(int red, int green, int blue)
{
    const auto part = [](int value) { return static_cast<std::int32_t>(std::clamp(value, 0, 255)); };
    return part(red) | part(green) << 8 | part(blue) << 16;
}

} // namespace forms
