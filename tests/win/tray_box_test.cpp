// One box at a time: while any box of the program's is open, whoever opened it (the palette's own menu, a copy whose
// clipboard another program holds, a command of the icon's menu), the icon brings that box to the front and opens
// nothing over it, and a double click shows the palette behind it.
#include "TrayFixture.h"

#include <functional>

namespace {

// The clipboard held open by another thread, as another program holds it: the program's copy cannot open it.
class ClipboardHeldElsewhere {
public:
    ClipboardHeldElsewhere() {
        holder_ = CreateThread(nullptr, 0, Hold, this, 0, nullptr);
        if (!holder_ || WaitForSingleObject(held_, 10000) != WAIT_OBJECT_0) ADD_FAILURE() << "the clipboard was not held";
    }
    ~ClipboardHeldElsewhere() {
        SetEvent(release_);
        WaitForSingleObject(holder_, 10000);
        CloseHandle(holder_);
        CloseHandle(held_);
        CloseHandle(release_);
    }
    ClipboardHeldElsewhere(const ClipboardHeldElsewhere&) = delete;
    ClipboardHeldElsewhere& operator=(const ClipboardHeldElsewhere&) = delete;

private:
    static DWORD WINAPI Hold(void* parameter) {
        auto& self = *static_cast<ClipboardHeldElsewhere*>(parameter);
        const bool opened = OpenClipboard(nullptr) != FALSE;
        if (opened) SetEvent(self.held_);
        WaitForSingleObject(self.release_, 30000);
        if (opened) CloseClipboard();
        return 0;
    }

    HANDLE held_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE holder_ = nullptr;
};

BOOL CALLBACK CountShownBox(HWND window, LPARAM count) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, 15);
    if (!lstrcmpW(className, L"#32770") && IsWindowVisible(window)) ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The message boxes on the screen, counted as a person counts them.
int ShownBoxes() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountShownBox, reinterpret_cast<LPARAM>(&count));
    return count;
}

const wchar_t kClipboardError[] = L"クリップボードを開くことができません.";

TEST_F(TrayTest, WhileAnyBoxIsOpenTheIconBringsItForwardOpensNothingAndADoubleClickShowsThePaletteBehindIt) {
    CreateForm();
    ShowForm();
    ASSERT_TRUE(ShellTookNewerVersion());
    const HWND palette = Form().Handle();
    struct Source {
        const char* what;
        bool inTray;                   // the palette minimised into the tray first
        const wchar_t* text;           // the box's text, or its first line
        std::function<void()> opens;   // opens the box, which stays open until the test presses its OK
    } sources[] = {
        {"the version information from the palette's own menu", false, L"<< Grinlet >> ver.0.02 ",
         [&] {
             menuChoices_.push_back(L"バージョン情報(&A)...");
             const HWND list = Form().LView->Handle();
             SendMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(-1, -1));
         }},
        {"a copy in the palette while another program holds the clipboard", false, kClipboardError,
         [&] {
             const ClipboardHeldElsewhere held;
             CopyFromPalette(4);
         }},
        {"a copy from the icon's menu while another program holds the clipboard, the palette in the tray", true,
         kClipboardError,
         [&] {
             const ClipboardHeldElsewhere held;
             menuChoices_.push_back(L"Wink");
             Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
         }},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.what);
        if (source.inTray) Minimise();
        boxes_.clear();
        openedMenus_.clear();
        bool boxSeen = false;
        BoxesStayOpen([&](HWND box) {
            boxSeen = true;
            const std::vector<std::wstring> menusBefore = OpenedMenuNames();
            const HWND other = OpenOtherWindow();
            const POINT at = Pointer();
            struct Step {
                const char* what;
                std::vector<Sent> sent;
            } steps[] = {
                {"a click", {{WM_LBUTTONDOWN, at}, {WM_LBUTTONUP, at}, {NIN_SELECT, at}}},
                {"a right click", {{WM_RBUTTONDOWN, at}, {WM_RBUTTONUP, at}, {WM_CONTEXTMENU, at}}},
                {"Enter", {{NIN_KEYSELECT, {37, 11}}, {NIN_KEYSELECT, {37, 11}}}},
                {"Space", {{NIN_KEYSELECT, {37, 11}}}},
                {"the menu key", {{WM_CONTEXTMENU, {37, 11}}}},
            };
            for (const Step& step : steps) {
                SCOPED_TRACE(step.what);
                PutInFront(other);
                ShellSends(step.sent);
                EXPECT_EQ(GetForegroundWindow(), box) << "the box was not brought to the front";
                EXPECT_EQ(OpenedMenuNames(), menusBefore) << "a menu opened over the box";
                EXPECT_EQ(ShownBoxes(), 1) << "a second box";
                EXPECT_EQ(IsWindowVisible(palette) != FALSE, !source.inTray);
            }
            PutInFront(other);
            ShellSendsDoubleClick(at);
            EXPECT_TRUE(IsWindowVisible(palette)) << "the double click did not show the palette";
            EXPECT_FALSE(IsIconic(palette));
            EXPECT_EQ(GetForegroundWindow(), box) << "the palette shows behind the box";
            EXPECT_FALSE(IsWindowEnabled(palette)) << "the box holds the program until it is closed";
            EXPECT_EQ(OpenedMenuNames(), menusBefore);
            EXPECT_EQ(ShownBoxes(), 1);
            EXPECT_EQ(boxes_.size(), 1u) << "a second box";
            DestroyWindow(other);
        });
        source.opens();
        EXPECT_TRUE(boxSeen);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text.substr(0, std::wstring(source.text).size()), source.text);
        EXPECT_FALSE(app_->Terminated()) << "nothing ended the program from under the box";
        EXPECT_TRUE(IsWindowEnabled(palette));
        EXPECT_EQ(showCount_, 1);
        openedMenus_.clear();
        Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
        EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"PopTray"}) << "the icon opens its menus again";
    }
}

}  // namespace
