// Helpers shared by the components' events.
#include "Classes.h"

#include "Exceptions.h"

#include <windows.h>

TShiftState KeyboardShiftState() {
    TShiftState state = 0;
    if (GetKeyState(VK_SHIFT) < 0) state |= static_cast<unsigned>(TShiftFlag::Shift);
    if (GetKeyState(VK_CONTROL) < 0) state |= static_cast<unsigned>(TShiftFlag::Ctrl);
    if (GetKeyState(VK_MENU) < 0) state |= static_cast<unsigned>(TShiftFlag::Alt);
    return state;
}

void ReadProperty(const std::wstring& component, const std::wstring& property, const std::function<void()>& apply) {
    try {
        apply();
    } catch (const Exception& error) {
        // The reader's pattern "%s%s%s の読み込み中のエラー : %s": component, ".", property, message.
        throw EReadError(component + L"." + property + L" の読み込み中のエラー : " + error.Message);
    }
}
