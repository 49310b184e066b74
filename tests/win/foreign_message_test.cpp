// Messages whose wParam or lParam is a pointer, sent to the program's windows from another thread (as another program
// sends them): none is read, each is left to the default handling; the same message sent by the program's own thread,
// as the system sends it, still does what it is for.
#include "GrinletFixture.h"

#include "platform/Dpi.h"

#include <commctrl.h>

#include <string>

namespace {

// One call to SendMessageW and its answer. It lives on the stack of SentFromAnotherThread, which
// must not return while the sending thread still uses it; that is why the wait there has no time
// limit.
struct Sending {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
};

// SendMessageW returns only once the window's own thread has dealt with the message, so the end of
// this thread also means that the message was handled and `result` is filled in.
DWORD WINAPI Send(void* parameter) {
    auto& sending = *static_cast<Sending*>(parameter);
    sending.result = SendMessageW(sending.window, sending.message, sending.wParam, sending.lParam);
    return 0;
}

// Sent by a thread of its own, as another program would; this thread takes it while it waits.
LRESULT SentFromAnotherThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Sending sending{window, message, wParam, lParam};
    const HANDLE thread = CreateThread(nullptr, 0, Send, &sending, 0, nullptr);
    EXPECT_NE(thread, nullptr);
    if (!thread) return 0;
    // A plain wait on the thread would hang: the sender waits for this thread to take the message,
    // and this thread for the sender to end. QS_SENDMESSAGE wakes the wait for each sent message,
    // which gives WAIT_OBJECT_0 + 1 and another round.
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
        MSG waiting;
        PeekMessageW(&waiting, nullptr, 0, 0, PM_NOREMOVE);  // takes the sent message in
    }
    CloseHandle(thread);
    return sending.result;
}

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// Left, top and size as text, so that a failed comparison prints both rectangles: {40, 30, 340,
// 530} gives "40,30 300x500".
std::string Text(const RECT& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left) +
           "x" + std::to_string(rect.bottom - rect.top);
}

// GetIconInfo hands out new bitmaps that the caller must delete, after the size has been read from
// them. A monochrome icon has no colour bitmap, so its mask gives the width. The result is 0 if
// the icon cannot be read.
int IconWidth(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

class ForeignMessageTest : public GrinletFixture {
protected:
    void SetUp() override {
        GrinletFixture::SetUp();
        CreateForm();
        ShowForm();
    }
    HWND Window() { return Form().Handle(); }
    // Differs from the form's present DPI whatever that is (192 gives 96, anything else gives
    // 192), so a message that is obeyed shows as a change.
    int OtherDpi() { return Form().Dpi().Value() == 192 ? 96 : 192; }
};

TEST_F(ForeignMessageTest, DpiChangedFromAnotherThreadMovesNothing) {
    const RECT before = WindowRect(Window());
    const RECT elsewhere{before.left + 40, before.top + 30, before.left + 340, before.top + 530};
    const int dpi = OtherDpi();
    // The threads share one address space, so the first pointer is readable and obeying it would
    // show as a move; reading through either of the others would be expected to fault.
    struct Case {
        const char* pointer;
        LPARAM lParam;
    } cases[] = {{"a rectangle of its own", reinterpret_cast<LPARAM>(&elsewhere)},
                 {"a wild pointer", 0x41414141},
                 {"no pointer", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        SentFromAnotherThread(Window(), kDpiChangedMessage, MAKEWPARAM(dpi, dpi), c.lParam);
        Pump();
        EXPECT_EQ(Text(WindowRect(Window())), Text(before)) << "moved or sized by another thread's message";
        EXPECT_NE(Form().Dpi().Value(), dpi) << "took the DPI of another thread's message";
    }
    // The same from this thread, as the system sends it: the window takes the rectangle.
    SendMessageW(Window(), kDpiChangedMessage, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&elsewhere));
    Pump();
    EXPECT_EQ(Text(WindowRect(Window())), Text(elsewhere));
    EXPECT_EQ(Form().Dpi().Value(), dpi);
}

TEST_F(ForeignMessageTest, TrayIconDpiChangedFromAnotherThreadChangesNoIcon) {
    const HWND trayWindow = Form().TrayIcon->Handle();
    const int before = IconWidth(Form().TrayIcon->Icon());
    const int dpi = OtherDpi();
    RECT suggested{0, 0, 0, 0};
    SentFromAnotherThread(trayWindow, kDpiChangedMessage, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(IconWidth(Form().TrayIcon->Icon()), before) << "another thread's message chose the icon's size";
    SendMessageW(trayWindow, kDpiChangedMessage, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_NE(IconWidth(Form().TrayIcon->Icon()), before) << "this thread's message did not change the icon either";
}

TEST_F(ForeignMessageTest, ListNotificationFromAnotherThreadCopiesNothing) {
    const HWND list = Form().LView->Handle();
    // Selects and focuses entry 0, the entry that the double click below names; `stateMask` tells
    // the list which state bits to change.
    LVITEMW selected{};
    selected.stateMask = selected.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&selected));
    Pump();
    // A known text, so that a copy made by either foreign message would show.
    SetClipboardTextDirectly("before");
    NMITEMACTIVATE doubleClick{};
    doubleClick.hdr = {list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), static_cast<UINT>(NM_DBLCLK)};
    doubleClick.iItem = 0;
    SentFromAnotherThread(Window(), WM_NOTIFY, doubleClick.hdr.idFrom, reinterpret_cast<LPARAM>(&doubleClick));
    Pump();
    EXPECT_EQ(ClipboardText(), "before") << "another thread's double click copied";
    SentFromAnotherThread(Window(), WM_NOTIFY, 0, 0x41414141);
    Pump();
    EXPECT_EQ(ClipboardText(), "before");
    // The very structure that was ignored above now copies, so the sender made the difference, not
    // a badly filled notification.
    SendMessageW(Window(), WM_NOTIFY, doubleClick.hdr.idFrom, reinterpret_cast<LPARAM>(&doubleClick));
    Pump();
    EXPECT_EQ(ClipboardText(), ":-) ") << "the list's own double click, from this thread, copies";
}

TEST_F(ForeignMessageTest, CreationMessageFromAnotherThreadLeavesTheWindowItsOwner) {
    const LONG_PTR owner = GetWindowLongPtrW(Window(), GWLP_USERDATA);
    CREATESTRUCTW create{};
    // If the window took this as its owner, the value would turn up in GWLP_USERDATA.
    create.lpCreateParams = reinterpret_cast<void*>(0x41414141);
    SentFromAnotherThread(Window(), WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create));
    EXPECT_EQ(GetWindowLongPtrW(Window(), GWLP_USERDATA), owner) << "another thread's message chose the window's owner";
    // Still the form's: it answers as before.
    const RECT before = WindowRect(Window());
    Form().SetLeft(before.left + 10);
    EXPECT_EQ(WindowRect(Window()).left, before.left + 10);
}

}  // namespace
