// The status bar control in its simple form.
#include "StatusBar.h"

#include <commctrl.h>

TStatusBar::TStatusBar(TForm& parent, int designHeight)
    : TControl(parent, STATUSCLASSNAMEW, SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER),
      designHeight_(designHeight) {
    ParentFont = false;  // the system's status-bar font
    Align = TAlign::alBottom;
    Height = Dpi().Scale(designHeight_);
    SendMessageW(Handle(), SB_SIMPLE, TRUE, 0);
    if (Dpi() != ScreenDpi()) ChangeDpi(Dpi());
}

void TStatusBar::ChangeDpi(TDpi dpi) {
    TControl::ChangeDpi(dpi);
    Height = dpi.Scale(designHeight_);
    // The control makes its font at the screen's DPI; on a monitor of another DPI it is given the one for there.
    if (!font_ && dpi == ScreenDpi()) return;
    LOGFONTW description{};
    if (!StatusFontAt(dpi, description)) return;
    UniqueFont font(CreateFontIndirectW(&description));
    if (!font) return;
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    font_ = std::move(font);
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
