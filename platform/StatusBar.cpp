// The status bar control in its simple form.
#include "StatusBar.h"

#include <commctrl.h>

TStatusBar::TStatusBar(TForm& parent, int height)
    : TControl(parent, STATUSCLASSNAMEW, SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER) {
    ParentFont = false;  // the system's status-bar font
    Align = TAlign::alBottom;
    Height = height;
    SendMessageW(Handle(), SB_SIMPLE, TRUE, 0);
}

void TStatusBar::SetSimpleText(std::wstring_view text) {
    const std::wstring copy(text);
    SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(copy.c_str()));
}

std::wstring TStatusBar::SimpleText() const {
    const LRESULT length = LOWORD(SendMessageW(Handle(), SB_GETTEXTLENGTHW, 0, 0));
    std::wstring text(length + 1, L'\0');
    SendMessageW(Handle(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}
