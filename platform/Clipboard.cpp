// The system clipboard as plain ANSI text.
#include "Clipboard.h"

#include "Application.h"
#include "Handles.h"

#include <cstring>

namespace {

// Holds the clipboard open and closes it on every path out.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) {
        if (!OpenClipboard(owner)) throw EClipboardException(L"クリップボードを開くことができません");
    }
    ~OpenClipboardScope() { CloseClipboard(); }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
};

}  // namespace

TClipboard& Clipboard() {
    static TClipboard clipboard;
    return clipboard;
}

void TClipboard::SetAsText(std::string_view text) {
    const OpenClipboardScope open(Application ? Application->Handle() : nullptr);
    EmptyClipboard();
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, text.size() + 1));
    if (!memory) throw EOutOfResources(L"Out of memory");
    auto* bytes = static_cast<char*>(GlobalLock(memory.get()));
    std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = '\0';
    GlobalUnlock(memory.get());
    if (!SetClipboardData(CF_TEXT, memory.get())) throw EClipboardException(L"クリップボードにデータを設定できません");
    memory.release();  // the clipboard owns it now
}
