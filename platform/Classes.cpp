// Helpers shared by the components' events.
#include "Classes.h"

#include <windows.h>

TShiftState KeyboardShiftState() {
    TShiftState state = 0;
    if (GetKeyState(VK_SHIFT) < 0) state |= static_cast<unsigned>(TShiftFlag::Shift);
    if (GetKeyState(VK_CONTROL) < 0) state |= static_cast<unsigned>(TShiftFlag::Ctrl);
    if (GetKeyState(VK_MENU) < 0) state |= static_cast<unsigned>(TShiftFlag::Alt);
    return state;
}
