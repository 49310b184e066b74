// Tells a message that this thread sent to its own window from one that came from elsewhere.
#include "MessageOrigin.h"

#include "Dpi.h"
#include "Exceptions.h"

#include <algorithm>
#include <array>

namespace {

// The message that the hook saw last, on its way to its window procedure.
struct SentMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    bool byThisThread = false;
};

thread_local SentMessage lastSent;
thread_local bool seen = false;

}  // namespace

#ifdef GRINLET_VARIANT_NO_MESSAGE_ORIGIN
// A benchmark variant (docs/benchmarks.md): no hook, every message taken for this thread's own, to time what the hook
// costs. Never shipped: it reads what any program sends.
TMessageOrigin::TMessageOrigin() {}
constexpr bool kWatched = false;
#else
TMessageOrigin::TMessageOrigin()
    : hook_(SetWindowsHookExW(WH_CALLWNDPROC, Watch, nullptr, GetCurrentThreadId())) {
    if (!hook_) throw EOutOfResources(L"Error creating window");
}
constexpr bool kWatched = true;
#endif

LRESULT CALLBACK TMessageOrigin::Watch(int code, WPARAM sentByThisThread, LPARAM message) {
    if (code == HC_ACTION) {
        const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(message);
        lastSent = {sent.hwnd, sent.message, sent.wParam, sentByThisThread != 0};
        seen = true;
    }
    return CallNextHookEx(nullptr, code, sentByThisThread, message);
}

bool TMessageOrigin::CarriesPointer(UINT message) {
    static constexpr std::array<UINT, 10> kPointers = {
        WM_NCCREATE,       WM_CREATE,          WM_NCCALCSIZE, WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING,
        WM_WINDOWPOSCHANGED, WM_MEASUREITEM,   WM_DRAWITEM,   WM_NOTIFY,        kDpiChangedMessage,
    };
    return std::find(kPointers.begin(), kPointers.end(), message) != kPointers.end();
}

bool TMessageOrigin::Foreign(HWND window, UINT message, WPARAM wParam) {
    if (!kWatched || !CarriesPointer(message)) return false;
    // The hook's record belongs to this very message when window, message and wParam match (the hook may be shown a
    // copy of the structure that lParam points to: Wine's is); it is taken, so that a message posted later with the
    // same values does not pass for it.
    const bool isThisOne = seen && lastSent.window == window && lastSent.message == message && lastSent.wParam == wParam;
    seen = false;
    return !(isThisOne && lastSent.byThisThread);
}
