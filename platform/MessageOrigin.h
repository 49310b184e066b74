// Tells a message that this thread sent to its own window from one that came from elsewhere (another program, say),
// for the messages whose wParam or lParam points into memory. Any program of the session can send any message to any
// window with any values: Windows copies the structure across for some (WM_DRAWITEM ...), for others (WM_DPICHANGED,
// WM_NOTIFY) the value arrives as it was sent, and a window procedure that read it would read wherever it points.
// A thread hook (WH_CALLWNDPROC) sees each message sent to the thread's windows just before their window procedure,
// with whether this thread sent it: Windows says so there for each message. (InSendMessageEx tells of the message the
// thread is busy with, which is still the other thread's while the thread handles one of its own sent meanwhile: the
// tray menu, drawn while the shell's notification is handled.) The object owns the hook.
#pragma once

#include "Handles.h"

#include <windows.h>

class TMessageOrigin {
public:
    // For the calling thread, whose windows' procedures ask Foreign. Throws when Windows refuses the hook.
    TMessageOrigin();
    TMessageOrigin(TMessageOrigin&&) noexcept = default;
    TMessageOrigin& operator=(TMessageOrigin&&) noexcept = default;
    TMessageOrigin(const TMessageOrigin&) = delete;
    TMessageOrigin& operator=(const TMessageOrigin&) = delete;

    // Whether the message carries a pointer (in wParam or lParam) and was not sent by this thread: sent by another
    // thread or program, or posted (the system sends these, and this program posts none of them). The window procedure
    // then leaves it to the default handling, unread. Every window procedure of the program asks first, once.
    static bool Foreign(HWND window, UINT message, WPARAM wParam);

    // Whether the message is one whose wParam or lParam is a pointer, among those a window of the program may get.
    static bool CarriesPointer(UINT message);

private:
    static LRESULT CALLBACK Watch(int code, WPARAM sentByThisThread, LPARAM message);

    UniqueHook hook_;
};
