#pragma once

// The key codes and shift states that KeyUp handlers receive, as the
// platform numbers them: letters and digits are their upper-case ASCII codes,
// other keys their virtual-key numbers.
//
//   keyCode(Qt::Key_A);                // 65
//   keyCode(Qt::Key_Left);             // 37
//   shiftState(Qt::ShiftModifier);     // 1
//   shiftStateAfterRelease(Qt::Key_Shift, Qt::ShiftModifier);  // 0

#include <Qt>

namespace forms {

inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

/// The key code of Qt key `qtKey`, 0 for a key without one.
[[nodiscard]] int keyCode(int qtKey);

/// The shift state of `modifiers`: 1 Shift, 2 Ctrl, 4 Alt, added together.
[[nodiscard]] int shiftState(Qt::KeyboardModifiers modifiers);

/// The shift state once `qtKey` is released: releasing Shift, Ctrl or Alt
/// itself leaves that key up, whether or not the platform still reports it.
[[nodiscard]] int shiftStateAfterRelease(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace forms
