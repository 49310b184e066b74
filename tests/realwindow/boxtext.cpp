// Test helper, run under wine beside the program: prints a message box's owner and texts, as UTF-8.
// Usage: boxtext.exe TITLE. Output: "owner: CLASS enabled|disabled", then the text of each child
// control that has one, each followed by a line "--". Exit code 1 when no such box is open.
#include "Utf8Out.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    const std::wstring text = TextOf(child);
    if (!text.empty()) Print(text + L"\n--\n");
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: boxtext.exe TITLE\n", stderr);
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);  // the texts' own line feeds, unchanged
    const HWND box = FindWindowW(L"#32770", argv[1]);
    if (!box) return 1;
    const HWND owner = GetWindow(box, GW_OWNER);
    if (owner)
        Print(L"owner: " + ClassOf(owner) + (IsWindowEnabled(owner) ? L" enabled\n" : L" disabled\n"));
    else
        Print(L"owner: none\n");
    EnumChildWindows(box, PrintChild, 0);
    return 0;
}
