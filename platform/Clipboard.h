// The system clipboard, as the program uses it: plain ANSI text.
#pragma once

#include <string>
#include <string_view>

class TClipboard {
public:
    // Replaces the clipboard's whole content with one CF_TEXT item (the text and its terminating
    // NUL), the application's window as owner. Throws when the clipboard cannot be opened.
    void SetAsText(std::string_view text);
};

TClipboard& Clipboard();
