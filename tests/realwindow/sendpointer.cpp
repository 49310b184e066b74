// Test helper: another program that sends Grinlet's window WM_DPICHANGED with a value of its own in lParam, where the
// system puts a pointer to the suggested rectangle: WILD (0x41414141), ZERO, or OWN (the address of a rectangle in this
// program, which means nothing in Grinlet's). Usage: sendpointer.exe DPI WILD|ZERO|OWN. Prints "answered" once
// Grinlet's window has taken the message (within 5 s), or what went wrong.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: sendpointer.exe DPI WILD|ZERO|OWN\n", stderr);
        return 2;
    }
    const HWND palette = FindWindowW(L"TGrinletForm", nullptr);
    if (!palette) {
        std::puts("Grinlet's window was not found");
        return 1;
    }
    const WORD dpi = static_cast<WORD>(std::wcstoul(argv[1], nullptr, 10));
    static RECT own{10, 10, 610, 810};
    const std::wstring kind = argv[2];
    const LPARAM value = kind == L"WILD" ? 0x41414141 : kind == L"OWN" ? reinterpret_cast<LPARAM>(&own) : 0;
    DWORD_PTR result = 0;
    const bool answered = SendMessageTimeoutW(palette, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi), value,
                                              SMTO_ABORTIFHUNG, 5000, &result) != 0;
    std::puts(answered ? "answered" : "no answer within 5 s");
    return answered ? 0 : 1;
}
