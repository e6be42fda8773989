#include "forms/form_keys.h"

#include <array>
#include <utility>

namespace forms {

namespace {

// Keys whose code is not their character. Punctuation is numbered as on a US keyboard.
constexpr std::array<std::pair<int, int>, 43> kNamedKeys { {
    { Qt::Key_Backspace, 8 },
    { Qt::Key_Tab, 9 },
    { Qt::Key_Backtab, 9 },
    { Qt::Key_Clear, 12 },
    { Qt::Key_Return, 13 },
    { Qt::Key_Enter, 13 },
    { Qt::Key_Shift, 16 },
    { Qt::Key_Control, 17 },
    { Qt::Key_Alt, 18 },
    { Qt::Key_AltGr, 18 },
    { Qt::Key_Pause, 19 },
    { Qt::Key_CapsLock, 20 },
    { Qt::Key_Escape, 27 },
    { Qt::Key_Space, 32 },
    { Qt::Key_PageUp, 33 },
    { Qt::Key_PageDown, 34 },
    { Qt::Key_End, 35 },
    { Qt::Key_Home, 36 },
    { Qt::Key_Left, 37 },
    { Qt::Key_Up, 38 },
    { Qt::Key_Right, 39 },
    { Qt::Key_Down, 40 },
    { Qt::Key_Print, 44 },
    { Qt::Key_Insert, 45 },
    { Qt::Key_Delete, 46 },
    { Qt::Key_Help, 47 },
    { Qt::Key_Meta, 91 },
    { Qt::Key_Super_L, 91 },
    { Qt::Key_Super_R, 92 },
    { Qt::Key_Menu, 93 },
    { Qt::Key_NumLock, 144 },
    { Qt::Key_ScrollLock, 145 },
    { Qt::Key_Semicolon, 186 },
    { Qt::Key_Equal, 187 },
    { Qt::Key_Comma, 188 },
    { Qt::Key_Minus, 189 },
    { Qt::Key_Period, 190 },
    { Qt::Key_Slash, 191 },
    { Qt::Key_QuoteLeft, 192 },
    { Qt::Key_BracketLeft, 219 },
    { Qt::Key_Backslash, 220 },
    { Qt::Key_BracketRight, 221 },
    { Qt::Key_Apostrophe, 222 },
} };

constexpr int kFunctionKeyBase = 112; // F1
constexpr int kFunctionKeyCount = 24;

int lookUp(int qtKey)
{
    for (const auto& [key, code] : kNamedKeys)
        if (key == qtKey)
            return code;
    return 0;
}

} // namespace

int keyCode(int qtKey)
{
    // Qt numbers letters by their upper-case character, as the platform does.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeyCount)
        return kFunctionKeyBase + (qtKey - Qt::Key_F1);
    return lookUp(qtKey);
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    int state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= kShiftMask;
    if (modifiers & Qt::ControlModifier)
        state |= kCtrlMask;
    if (modifiers & Qt::AltModifier)
        state |= kAltMask;
    return state;
}

int shiftStateAfterRelease(int qtKey, Qt::KeyboardModifiers modifiers)
{
    int state = shiftState(modifiers);
    if (qtKey == Qt::Key_Shift)
        state &= ~kShiftMask;
    else if (qtKey == Qt::Key_Control)
        state &= ~kCtrlMask;
    else if (qtKey == Qt::Key_Alt || qtKey == Qt::Key_AltGr)
        state &= ~kAltMask;
    return state;
}

} // namespace forms
