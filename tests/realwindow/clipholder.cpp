// Test helper, run under wine beside the program: holds the clipboard open, as another program
// might, until a given file exists. Usage: clipholder.exe RELEASE-FILE. Prints "held" once the
// clipboard is open. Exit code 1 when the clipboard could not be opened within ten seconds.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: clipholder.exe RELEASE-FILE\n", stderr);
        return 2;
    }
    bool held = false;
    for (int attempt = 0; attempt < 200 && !held; ++attempt) {
        held = OpenClipboard(nullptr);
        if (!held) Sleep(50);
    }
    if (!held) return 1;
    std::puts("held");
    std::fflush(stdout);
    for (int waited = 0; waited < 1200 && GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES; ++waited) Sleep(50);
    CloseClipboard();
    return 0;
}
