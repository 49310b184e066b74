// Test helper, run under wine beside the program: reads the help viewer's window from outside.
// Usage:
//   helptext.exe text         prints "caption: TITLE", then the text of each rich-edit child (the
//                             viewer's topic text), each followed by a line "--"; all as UTF-8
//   helptext.exe where TEXT   prints the screen point "X Y" in the middle of the first line of
//                             TEXT in the topic text, for a click
//   helptext.exe close        asks the viewer's window to close
//   helptext.exe boxes        prints the title of each open dialog box (such as an error message)
// Exit code 1 when no help viewer window is open (or TEXT is not shown).
#include "Utf8Out.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

namespace {

// The viewer's controls are ANSI windows: wine fetches their text into a buffer of the size asked
// for, counted in bytes, before converting it, so a double-byte text needs twice its length.
std::wstring TextOf(HWND window) {
    std::wstring text(2 * static_cast<size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

bool IsRichEdit(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return std::wstring(name).find(L"RichEdit") != std::wstring::npos;
}

struct Viewer {
    HWND window = nullptr;
    std::vector<HWND> texts;  // rich-edit children, in window order
};

BOOL CALLBACK CollectRichEdit(HWND child, LPARAM found) {
    if (IsRichEdit(child) && IsWindowVisible(child)) reinterpret_cast<Viewer*>(found)->texts.push_back(child);
    return TRUE;
}

// The help viewer's main window: a visible top-level window of this desktop that shows its topic
// in a rich-edit control.
BOOL CALLBACK FindViewer(HWND window, LPARAM found) {
    if (!IsWindowVisible(window)) return TRUE;
    Viewer candidate{window, {}};
    EnumChildWindows(window, CollectRichEdit, reinterpret_cast<LPARAM>(&candidate));
    if (candidate.texts.empty()) return TRUE;
    *reinterpret_cast<Viewer*>(found) = candidate;
    return FALSE;
}

// The character position of `text` in a rich edit, where a paragraph's end (CR LF in WM_GETTEXT)
// is one character.
int CharacterIndex(const std::wstring& shown, std::size_t at) {
    int index = 0;
    for (std::size_t i = 0; i < at; ++i)
        if (!(shown[i] == L'\r' && i + 1 < shown.size() && shown[i + 1] == L'\n')) ++index;
    return index;
}

BOOL CALLBACK PrintDialogTitle(HWND window, LPARAM) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (IsWindowVisible(window) && std::wstring(name) == L"#32770") Print(TextOf(window) + L"\n");
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (!(command == L"text" && argc == 2) && !(command == L"where" && argc == 3) && !(command == L"close" && argc == 2) &&
        !(command == L"boxes" && argc == 2)) {
        std::fputs("usage: helptext.exe text | where TEXT | close | boxes\n", stderr);
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);
    if (command == L"boxes") {
        EnumWindows(PrintDialogTitle, 0);
        return 0;
    }
    Viewer viewer;
    EnumWindows(FindViewer, reinterpret_cast<LPARAM>(&viewer));
    if (!viewer.window) return 1;
    if (command == L"close") {
        PostMessageW(viewer.window, WM_CLOSE, 0, 0);
        return 0;
    }
    if (command == L"text") {
        Print(L"caption: " + TextOf(viewer.window) + L"\n");
        for (HWND text : viewer.texts) Print(TextOf(text) + L"\n--\n");
        return 0;
    }
    const std::wstring wanted = argv[2];
    for (HWND text : viewer.texts) {
        const std::wstring shown = TextOf(text);
        const std::size_t at = shown.find(wanted);
        if (at == std::wstring::npos) continue;
        // Given a character index (not a pointer), EM_POSFROMCHAR answers with the point itself,
        // which also works from another process.
        const int middle = CharacterIndex(shown, at) + static_cast<int>(wanted.size()) / 2;
        const LRESULT packed = SendMessageW(text, EM_POSFROMCHAR, static_cast<WPARAM>(middle), 0);
        POINT point{static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))};
        point.y += 6;  // the point is the character's top
        ClientToScreen(text, &point);
        std::printf("%ld %ld\n", point.x, point.y);
        return 0;
    }
    return 1;
}
