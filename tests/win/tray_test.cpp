// The notification-area icon as a user meets it: the icon and its tooltip, the tray emoticon menu,
// which press opens which menu, the keys on the focused icon, minimising to the tray and back, a
// minimised start, a refused icon, a restarted shell, a start before the shell; and a second start,
// which hands over to the first.
#include "GrinletFixture.h"

#include "Catalogue.h"
#include "platform/Files.h"
#include "platform/SingleInstance.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int);  // the program's entry point, linked in

namespace {

std::wstring Wide(std::string_view text) { return std::wstring(text.begin(), text.end()); }

// A file's bytes and the time it was last written, to see that nobody wrote it.
std::pair<std::string, ULONGLONG> FileAsWritten(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes)) return {"<no file>", 0};
    const ULONGLONG written =
        (ULONGLONG{attributes.ftLastWriteTime.dwHighDateTime} << 32) | attributes.ftLastWriteTime.dwLowDateTime;
    return {LoadFileBytes(path), written};
}

struct ShellCall {
    DWORD message;
    NOTIFYICONDATAW data;
    BOOL result;
};

// What a shell sends to the icon's window, each step after a pause of so many milliseconds.
struct ShellScript {
    HWND window;
    UINT message;
    std::vector<std::pair<DWORD, std::pair<WPARAM, LPARAM>>> steps;
};

DWORD WINAPI RunShellScript(void* parameter) {
    const ShellScript& script = *static_cast<const ShellScript*>(parameter);
    for (const auto& [after, packed] : script.steps) {
        Sleep(after);
        SendNotifyMessageW(script.window, script.message, packed.first, packed.second);
    }
    return 0;
}

// Every call the tray icon makes to the shell, seen on its way to the real one.
class TrayTest : public GrinletFixture {
protected:
    void SetUp() override {
        GrinletFixture::SetUp();
        SetCursorPos(700, 500);  // off the palette, whose hot tracking selects what lies under the pointer
        savedNotify_ = TTrayIcon::NotifyFunction;
        savedAreaExists_ = TTrayIcon::NotificationAreaExists;
        TTrayIcon::NotifyFunction = [this](DWORD message, NOTIFYICONDATAW* data) {
            const bool refused = (refuseAdd_ && message == NIM_ADD) || (refuseVersion_ && message == NIM_SETVERSION);
            const BOOL result = refused ? FALSE : Shell_NotifyIconW(message, data);
            calls_.push_back({message, *data, result});
            log_.push_back(message == NIM_DELETE ? L"icon removed" : L"");
            return result;
        };
        // The icon's place as a shell tells it; none, as Wine's shell answers, unless a test gives one.
        savedRect_ = TTrayIcon::RectFunction;
        TTrayIcon::RectFunction = [this](const NOTIFYICONIDENTIFIER* icon, RECT* place) -> HRESULT {
            if (!iconRect_) return E_NOTIMPL;
            EXPECT_EQ(icon->hWnd, Added().hWnd);
            EXPECT_EQ(icon->uID, Added().uID);
            *place = *iconRect_;
            return S_OK;
        };
    }
    void TearDown() override {
        GrinletFixture::TearDown();
        TTrayIcon::NotifyFunction = savedNotify_;
        TTrayIcon::NotificationAreaExists = savedAreaExists_;
        TTrayIcon::RectFunction = savedRect_;
    }

    // A new start of the program in this test: the previous one ends first.
    void Restart(int showCommand) {
        app_.reset();
        GrinletForm = nullptr;
        calls_.clear();
        openedMenus_.clear();
        showCount_ = 0;
        CreateForm(showCommand);
    }

    // The adds the shell took, less the deletes it took: the icons of ours it holds.
    int IconsInForce() const {
        int count = 0;
        for (const ShellCall& call : calls_)
            if (call.result) count += call.message == NIM_ADD ? 1 : call.message == NIM_DELETE ? -1 : 0;
        return count;
    }

    void AnnounceTaskbar() {
        PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
        Pump();
    }

    const NOTIFYICONDATAW& Added() {
        for (const ShellCall& call : calls_)
            if (call.message == NIM_ADD) return call.data;
        ADD_FAILURE() << "the icon was never added";
        static NOTIFYICONDATAW none{};
        return none;
    }

    int AddCount() const { return Calls(NIM_ADD); }
    int Calls(DWORD message) const {
        int count = 0;
        for (const ShellCall& call : calls_) count += call.message == message;
        return count;
    }

    void ForgetFocusCalls() {
        std::erase_if(calls_, [](const ShellCall& call) { return call.message == NIM_SETFOCUS; });
    }

    // Whether the shell took the newer callback version that the program asks for, for its icon as it is now.
    bool ShellTookNewerVersion() const {
        bool took = false;
        for (const ShellCall& call : calls_)
            if (call.message == NIM_SETVERSION) took = call.result && call.data.uVersion == NOTIFYICON_VERSION_4;
        return took;
    }

    // The shell forgets the version with the icon: each icon it took is asked for the newer one at once.
    void ExpectNewerVersionAskedAfterEveryAdd() {
        for (size_t i = 0; i < calls_.size(); ++i) {
            if (calls_[i].message != NIM_ADD || !calls_[i].result) continue;
            SCOPED_TRACE("the shell call after add number " + std::to_string(i));
            ASSERT_LT(i + 1, calls_.size());
            const ShellCall& next = calls_[i + 1];
            EXPECT_EQ(next.message, static_cast<DWORD>(NIM_SETVERSION));
            EXPECT_EQ(next.data.uVersion, static_cast<UINT>(NOTIFYICON_VERSION_4));
            EXPECT_EQ(next.data.hWnd, calls_[i].data.hWnd);
            EXPECT_EQ(next.data.uID, calls_[i].data.uID);
        }
    }

    // Asks the real notification area whether it holds an icon: changing a missing icon fails.
    static bool ShellHolds(const NOTIFYICONDATAW& icon) {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof(data);
        data.hWnd = icon.hWnd;
        data.uID = icon.uID;
        return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
    }
    bool IconInTray() { return ShellHolds(Added()); }

    // A notification packed as the shell packs it: with the newer callback version, the event and the icon's id in
    // lParam and a place on the screen in wParam; with the oldest, the id and the event.
    std::pair<WPARAM, LPARAM> Packed(UINT event, POINT at) {
        if (!ShellTookNewerVersion()) return {Added().uID, event};
        return {MAKEWPARAM(at.x, at.y), MAKELPARAM(event, Added().uID)};
    }

    // One notification for the shell to send: `after` milliseconds after the one before it.
    struct Sent {
        UINT event;
        POINT at;
        DWORD after = 0;
    };

    // Notifications sent as the shell sends them: from a thread of its own (the shell's process, on Windows), with
    // SendNotifyMessage, which does not wait for the icon's window. They arrive as this thread next looks at its
    // messages, or the loop of a menu open meanwhile does; the test's thread takes them until the shell is done.
    void ShellSends(const std::vector<Sent>& events) {
        ShellScript script{Added().hWnd, Added().uCallbackMessage, {}};
        for (const Sent& sent : events) script.steps.push_back({sent.after, Packed(sent.event, sent.at)});
        const HANDLE shell = CreateThread(nullptr, 0, RunShellScript, &script, 0, nullptr);
        ASSERT_NE(shell, nullptr);
        while (MsgWaitForMultipleObjects(1, &shell, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
            app_->ProcessMessages();
        CloseHandle(shell);
        Pump();
    }

    // What the shell sends for a mouse action: with the newer version, a release is followed by its own notification.
    std::vector<UINT> ShellEvents(UINT mouseMessage) const {
        if (ShellTookNewerVersion() && mouseMessage == WM_LBUTTONUP) return {mouseMessage, NIN_SELECT};
        if (ShellTookNewerVersion() && mouseMessage == WM_RBUTTONUP) return {mouseMessage, WM_CONTEXTMENU};
        return {mouseMessage};
    }
    static POINT Pointer() {
        POINT position{};
        GetCursorPos(&position);
        return position;
    }

    // Mouse actions on the icon, at the pointer, all sent at once: what comes after a press that opened a menu
    // arrives while that menu is open.
    void MouseAtOnce(std::initializer_list<UINT> mouseMessages, DWORD lastAfter = 0) {
        std::vector<Sent> events;
        for (UINT message : mouseMessages)
            for (UINT event : ShellEvents(message)) events.push_back({event, Pointer()});
        if (lastAfter) events[events.size() - ShellEvents(*(mouseMessages.end() - 1)).size()].after = lastAfter;
        ShellSends(events);
    }
    // Each after the one before has been handled, and a menu it opened has closed.
    void Mouse(UINT mouseMessage) { MouseAtOnce({mouseMessage}); }
    void Mouse(std::initializer_list<UINT> mouseMessages) {
        for (UINT message : mouseMessages) Mouse(message);
    }

    void Minimise() {
        SendMessageW(Form().Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        Pump();
    }

    // "PopTray" or "Pop", told apart by their lines.
    static std::wstring MenuName(const std::vector<MenuLine>& lines) {
        if (lines.size() == 6 && lines[2].text == L"バージョン情報(&A)...") return L"Pop";
        if (!lines.empty() && lines[0].text == L"Grinlet" && (lines.size() == 2 || lines.size() == 25)) return L"PopTray";
        return L"?";
    }

    std::vector<std::wstring> OpenedMenuNames() {
        std::vector<std::wstring> names;
        for (const auto& lines : openedMenus_) names.push_back(MenuName(lines));
        return names;
    }

    void CopyFromPalette(int index) {
        Form().LView->SelectItem(index);
        Pump();
        const HWND list = Form().LView->Handle();
        NMITEMACTIVATE activate{};
        activate.hdr = {list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), static_cast<UINT>(NM_DBLCLK)};
        activate.iItem = index;
        SendMessageW(Form().Handle(), WM_NOTIFY, activate.hdr.idFrom, reinterpret_cast<LPARAM>(&activate));
    }

    std::vector<ShellCall> calls_;
    std::vector<std::wstring> log_;
    bool refuseAdd_ = false;
    bool refuseVersion_ = false;  // a shell older than the newer callback version
    std::optional<RECT> iconRect_;

private:
    decltype(TTrayIcon::NotifyFunction) savedNotify_;
    decltype(TTrayIcon::RectFunction) savedRect_;
    decltype(TTrayIcon::NotificationAreaExists) savedAreaExists_;
};

// A 16 x 16 canvas of one colour, to draw a picture on and read back.
class Canvas {
public:
    explicit Canvas(uint32_t background) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 16;
        info.bmiHeader.biHeight = -16;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<uint32_t*>(bits);
        std::fill(pixels_, pixels_ + 256, background);
        dc_ = CreateCompatibleDC(nullptr);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    std::vector<uint32_t> Pixels() const {
        GdiFlush();
        std::vector<uint32_t> result(pixels_, pixels_ + 256);
        for (uint32_t& pixel : result) pixel &= 0x00FFFFFF;
        return result;
    }

private:
    HBITMAP bitmap_;
    uint32_t* pixels_;
    HDC dc_;
    HGDIOBJ previous_;
};

// Picture `index` of an image list drawn with its transparency onto a background colour.
std::vector<uint32_t> DrawnOnBackground(HIMAGELIST images, int index, uint32_t background) {
    const Canvas canvas(background);
    ImageList_Draw(images, index, canvas.Dc(), 0, 0, ILD_TRANSPARENT);
    return canvas.Pixels();
}

// How the open menu's owner draws the picture of a menu line onto a background colour.
std::vector<uint32_t> OwnerDrawnPicture(HWND owner, UINT id, uint32_t background, SIZE& measured) {
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = id;
    SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    measured = {static_cast<LONG>(measure.itemWidth), static_cast<LONG>(measure.itemHeight)};
    const Canvas canvas(background);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = id;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.hDC = canvas.Dc();
    draw.rcItem = {0, 0, 16, 16};
    SendMessageW(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    return canvas.Pixels();
}

TEST_F(TrayTest, IconIsAddedWithTheProgramsIconAndTooltipAndRemovedAfterFormDestroy) {
    CreateForm();
    ASSERT_EQ(AddCount(), 1);
    const NOTIFYICONDATAW& added = Added();
    EXPECT_EQ(added.hWnd, Form().TrayIcon->Handle());
    EXPECT_EQ(added.uFlags & (NIF_MESSAGE | NIF_ICON), static_cast<UINT>(NIF_MESSAGE | NIF_ICON));
    EXPECT_TRUE(IconInTray());
    ExpectNewerVersionAskedAfterEveryAdd();
    EXPECT_TRUE(ShellTookNewerVersion());

    // The tooltip the shell last heard of, shown as the standard tooltip under the newer version too.
    std::wstring tip;
    for (const ShellCall& call : calls_) {
        if (!(call.data.uFlags & NIF_TIP)) continue;
        tip = call.data.szTip;
        EXPECT_TRUE(call.data.uFlags & NIF_SHOWTIP);
    }
    EXPECT_EQ(tip, L"Grinlet");

    // The program's own icon, in the small size the notification area shows.
    ICONINFO icon{};
    ASSERT_TRUE(GetIconInfo(added.hIcon, &icon));
    BITMAP colour{};
    GetObjectW(icon.hbmColor, sizeof(colour), &colour);
    EXPECT_EQ(colour.bmWidth, GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(colour.bmHeight, GetSystemMetrics(SM_CYSMICON));
    DeleteObject(icon.hbmColor);
    DeleteObject(icon.hbmMask);

    // A window the "TaskbarCreated" broadcast reaches: top-level, not message-only.
    EXPECT_EQ(GetAncestor(added.hWnd, GA_PARENT), GetDesktopWindow());
    EXPECT_FALSE(IsWindowVisible(added.hWnd));

    ShowForm();
    const TNotifyEvent formDestroy = Form().OnDestroy;
    Form().OnDestroy = [this, formDestroy](TObject* sender) {
        log_.push_back(L"FormDestroy");
        formDestroy(sender);
    };
    const NOTIFYICONDATAW kept = added;
    app_.reset();
    std::erase(log_, L"");
    EXPECT_EQ(log_, (std::vector<std::wstring>{L"FormDestroy", L"icon removed"}));
    EXPECT_FALSE(ShellHolds(kept));
}

TEST_F(TrayTest, TrayMenuHoldsTitleAndSeparatorThenTheEmoticonsWithTheirPictures) {
    CreateForm();
    ShowForm();
    // The pictures are drawn by the menu's owner while the menu is open; see what it draws.
    const uint32_t magenta = 0xFF00FF;
    std::vector<std::vector<uint32_t>> drawn;
    std::vector<SIZE> sizes;
    const auto record = TPopupMenu::TrackFunction;
    TPopupMenu::TrackFunction = [&](HMENU menu, const TMenuPlace& place, HWND owner) {
        for (const MenuLine& line : ReadMenu(menu)) {
            if (line.bitmap != HBMMENU_CALLBACK) continue;
            SIZE size{};
            drawn.push_back(OwnerDrawnPicture(owner, line.id, magenta, size));
            sizes.push_back(size);
        }
        return record(menu, place, owner);
    };
    Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(openedMenus_.size(), 1u);
    const std::vector<MenuLine>& lines = openedMenus_[0];
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0].text, L"Grinlet");
    EXPECT_TRUE(lines[0].grayed);
    EXPECT_EQ(lines[0].bitmap, nullptr);
    EXPECT_TRUE(lines[1].separator);
    EXPECT_TRUE(lines[1].grayed);
    ASSERT_EQ(drawn.size(), 23u) << "every emoticon line, and only those, has a picture";
    for (int i = 0; i < 23; ++i) {
        const MenuLine& line = lines[i + 2];
        SCOPED_TRACE(line.text);
        EXPECT_EQ(line.text, Wide(catalogue::Emoticons[i].caption));
        EXPECT_FALSE(line.grayed);
        EXPECT_FALSE(line.separator);
        EXPECT_EQ(sizes[i].cx, 16);
        EXPECT_EQ(sizes[i].cy, 16);
        EXPECT_EQ(drawn[i], DrawnOnBackground(Form().ImgList->Handle(), i, magenta));
        EXPECT_NE(std::count(drawn[i].begin(), drawn[i].end(), magenta), 0) << "drawn without transparency";
        EXPECT_NE(std::count(drawn[i].begin(), drawn[i].end(), magenta), 256) << "nothing drawn";
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(menuPositions_[0].x, cursor.x);
    EXPECT_EQ(menuPositions_[0].y, cursor.y);
}

TEST_F(TrayTest, ThumbUpFromTheTrayCopiesWhileTheWindowIsHidden) {
    CreateForm();
    ShowForm();
    SetClipboardTextDirectly("before");
    Minimise();
    ASSERT_FALSE(Form().Visible());
    menuChoices_.push_back(L"Thumb Up");
    Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
    EXPECT_EQ(ClipboardText(), "(Y) ");
    EXPECT_EQ(Form().StsBar->SimpleText(), L"(Y)  (y)");
    EXPECT_FALSE(Form().Visible());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(TrayTest, TrayAndPaletteCopiesOfEachEmoticonAgree) {
    CreateForm();
    ShowForm();
    for (int i = 0; i < 23; ++i) {
        const std::wstring caption = Wide(catalogue::Emoticons[i].caption);
        SCOPED_TRACE(caption);
        SetClipboardTextDirectly("before");
        menuChoices_.push_back(caption);
        Mouse(WM_LBUTTONDOWN);
        const std::string fromTray = ClipboardText();
        const std::wstring trayStatus = Form().StsBar->SimpleText();
        SetClipboardTextDirectly("before");
        CopyFromPalette(i);
        EXPECT_EQ(fromTray, ClipboardText());
        EXPECT_EQ(trayStatus, Form().StsBar->SimpleText());
        EXPECT_EQ(fromTray, std::string(catalogue::CopiedText(catalogue::Emoticons[i].codes)));
    }
}

// With the newer callback version the shell follows each release with NIN_SELECT or WM_CONTEXTMENU; a shell without
// it sends the mouse messages alone. A click never gives the focus to the notification area: the pointer is there.
TEST_F(TrayTest, EachClickOpensItsMenuOnce) {
    for (bool olderShell : {false, true}) {
        SCOPED_TRACE(olderShell ? "a shell without the newer version" : "the newer version");
        refuseVersion_ = olderShell;
        Restart(SW_SHOWNORMAL);
        ShowForm();
        ASSERT_EQ(ShellTookNewerVersion(), !olderShell);
        struct Case {
            const char* click;
            std::vector<UINT> messages;
            std::vector<std::wstring> menus;
        } cases[] = {
            {"left click", {WM_LBUTTONDOWN, WM_LBUTTONUP}, {L"PopTray"}},
            {"right click", {WM_RBUTTONDOWN, WM_RBUTTONUP}, {L"Pop"}},
            {"middle click", {WM_MBUTTONDOWN, WM_MBUTTONUP}, {}},
            {"pointer moved over the icon", {WM_MOUSEMOVE}, {}},
            {"two right clicks", {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP}, {L"Pop", L"Pop"}},
        };
        // A shell that tells the icon's place: a click opens at the pointer all the same.
        iconRect_ = RECT{600, 740, 624, 764};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.click);
            for (bool atOnce : {false, true}) {
                SCOPED_TRACE(atOnce ? "sent at once: the release arrives while the press's menu is open"
                                    : "each after the one before was handled");
                if (atOnce && c.messages.size() > 2) continue;  // two clicks at once make a double click
                openedMenus_.clear();
                menuKeptClear_.clear();
                menuPositions_.clear();
                if (atOnce) {
                    MouseAtOnce({c.messages[0], c.messages.back()});
                } else {
                    for (UINT message : c.messages) Mouse(message);
                }
                EXPECT_EQ(OpenedMenuNames(), c.menus);
                for (const auto& keptClear : menuKeptClear_) EXPECT_FALSE(keptClear.has_value());
                for (const POINT& at : menuPositions_) {
                    EXPECT_EQ(at.x, Pointer().x);
                    EXPECT_EQ(at.y, Pointer().y);
                }
                EXPECT_EQ(GetForegroundWindow(), Form().Handle());
                EXPECT_EQ(Calls(NIM_SETFOCUS), 0);
            }
        }
    }
}

TEST_F(TrayTest, RightReleaseOpensTheMainMenuWhenThePressOpenedNothing) {
    CreateForm();
    ShowForm();
    Form().TrayIcon->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) {};
    menuChoices_.push_back(L"終了(&X)");
    Mouse({WM_RBUTTONDOWN, WM_RBUTTONUP});
    EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"Pop"});
    EXPECT_TRUE(app_->Terminated());
}

// Win+B and the arrow keys give the icon the keyboard focus in the notification area; the shell then reports Enter
// (NIN_KEYSELECT, often twice) and Space (once) as NIN_KEYSELECT, the menu key and Shift+F10 as WM_CONTEXTMENU, with
// the icon's place, and sends them as it sends every notification. Each press opens its menu once, at the icon,
// press after press, with the palette shown or hidden; the menu dismissed, the keyboard goes back to the notification
// area, a command chosen leaves it where the command put it.
TEST_F(TrayTest, EveryKeyPressOnTheFocusedIconOpensItsMenuOnceAtTheIcon) {
    CreateForm();
    ShowForm();
    ASSERT_TRUE(ShellTookNewerVersion());
    const POINT icon{37, 11};  // not where the pointer is
    struct Press {
        const char* key;
        std::vector<UINT> sent;
        const wchar_t* menu;
        const wchar_t* chosen;  // nullptr: closed with Escape
    } presses[] = {
        {"Enter", {NIN_KEYSELECT, NIN_KEYSELECT}, L"PopTray", nullptr},
        {"Enter again", {NIN_KEYSELECT, NIN_KEYSELECT}, L"PopTray", nullptr},
        {"the menu key", {WM_CONTEXTMENU}, L"Pop", nullptr},
        {"Space", {NIN_KEYSELECT}, L"PopTray", nullptr},
        {"Enter, choosing Wink", {NIN_KEYSELECT, NIN_KEYSELECT}, L"PopTray", L"Wink"},
        {"Shift+F10, choosing the version information", {WM_CONTEXTMENU}, L"Pop", L"バージョン情報(&A)..."},
        {"Enter after the commands", {NIN_KEYSELECT, NIN_KEYSELECT}, L"PopTray", nullptr},
    };
    for (bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "the palette minimised into the tray" : "the palette shown");
        if (minimised) Minimise();
        for (const Press& press : presses) {
            SCOPED_TRACE(press.key);
            openedMenus_.clear();
            menuPositions_.clear();
            ForgetFocusCalls();
            SetClipboardTextDirectly("before");
            if (press.chosen) menuChoices_.push_back(press.chosen);
            std::vector<Sent> sent;
            for (UINT event : press.sent) sent.push_back({event, icon});
            ShellSends(sent);
            EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{press.menu});
            for (const POINT& at : menuPositions_) {
                EXPECT_EQ(at.x, icon.x);
                EXPECT_EQ(at.y, icon.y);
            }
            EXPECT_EQ(Form().Visible(), !minimised) << "a hidden palette stays hidden";
            EXPECT_EQ(Calls(NIM_SETFOCUS), press.chosen ? 0 : 1)
                << "the focus goes back to the notification area when the menu is dismissed, and only then";
            for (const ShellCall& call : calls_) {
                if (call.message != NIM_SETFOCUS) continue;
                EXPECT_EQ(call.data.hWnd, Added().hWnd);
                EXPECT_EQ(call.data.uID, Added().uID);
            }
            if (press.chosen && std::wstring(press.chosen) == L"Wink") {
                EXPECT_EQ(ClipboardText(), ";-) ");
            }
        }
        EXPECT_EQ(boxes_.size(), minimised ? 2u : 1u) << "the version information was shown";
    }
}

// While a menu opened from the keyboard is open, the foreground window is the palette's (hidden or not), so that the
// menu closes when the user clicks elsewhere; the focus goes back only after the menu has closed.
TEST_F(TrayTest, KeyboardMenuIsOpenedForTheForegroundPaletteAndTheFocusGoesBackOnlyAfterIt) {
    CreateForm();
    ShowForm();
    Minimise();
    std::vector<HWND> foregroundWhileOpen;
    int focusGivenWhileOpen = -1;
    const auto track = TPopupMenu::TrackFunction;
    TPopupMenu::TrackFunction = [&](HMENU menu, const TMenuPlace& place, HWND owner) {
        foregroundWhileOpen.push_back(GetForegroundWindow());
        focusGivenWhileOpen = Calls(NIM_SETFOCUS);
        return track(menu, place, owner);
    };
    ShellSends({{WM_CONTEXTMENU, {37, 11}}});
    EXPECT_EQ(foregroundWhileOpen, std::vector<HWND>{Form().Handle()});
    EXPECT_EQ(focusGivenWhileOpen, 0);
    EXPECT_EQ(Calls(NIM_SETFOCUS), 1);
}

RECT shownMenuRect{};
VOID CALLBACK ReadTheOpenMenusPlace(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (const HWND open = FindWindowW(L"#32768", nullptr)) GetWindowRect(open, &shownMenuRect);
}

// A menu opened from the keyboard keeps the icon's place clear where the shell tells it, on a taskbar at any edge of
// the screen: the real menu, as the system places it, leaves the icon uncovered. Where the shell tells no place, the
// menu opens at the icon's anchor.
TEST_F(TrayTest, KeyboardMenuOpensBesideTheIconWhereTheShellTellsItsPlace) {
    CreateForm();
    ShowForm();
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    RECT menuShown{};
    const auto track = TPopupMenu::TrackFunction;
    TPopupMenu::TrackFunction = [&](HMENU menu, const TMenuPlace& place, HWND owner) {
        menuShown = {};
        SetTimer(nullptr, 0, 30, ReadTheOpenMenusPlace);
        const UINT chosen = track(menu, place, owner);
        menuShown = shownMenuRect;
        return chosen;
    };
    struct Case {
        const char* taskbar;
        RECT icon;
    } cases[] = {
        {"at the bottom", {width - 200, height - 32, width - 168, height}},
        {"at the top", {width - 200, 0, width - 168, 32}},
        {"at the left", {0, height - 200, 32, height - 168}},
        {"at the right", {width - 32, height - 200, width, height - 168}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taskbar);
        iconRect_ = c.icon;
        const POINT anchor{(c.icon.left + c.icon.right) / 2, (c.icon.top + c.icon.bottom) / 2};
        for (UINT key : {static_cast<UINT>(NIN_KEYSELECT), static_cast<UINT>(WM_CONTEXTMENU)}) {
            menuKeptClear_.clear();
            shownMenuRect = {};
            ShellSends({{key, anchor}});
            ASSERT_EQ(menuKeptClear_.size(), 1u);
            ASSERT_TRUE(menuKeptClear_[0].has_value());
            EXPECT_TRUE(EqualRect(&*menuKeptClear_[0], &c.icon));
            ASSERT_FALSE(IsRectEmpty(&menuShown)) << "the open menu was not found";
            RECT overlap{};
            EXPECT_FALSE(IntersectRect(&overlap, &menuShown, &c.icon))
                << "the menu covers the icon: " << menuShown.left << "," << menuShown.top << " " << menuShown.right
                << "," << menuShown.bottom;
        }
    }
    iconRect_.reset();
    menuKeptClear_.clear();
    menuPositions_.clear();
    ShellSends({{NIN_KEYSELECT, {37, 11}}});
    ASSERT_EQ(menuKeptClear_.size(), 1u);
    EXPECT_FALSE(menuKeptClear_[0].has_value());
    EXPECT_EQ(menuPositions_[0].x, 37);
    EXPECT_EQ(menuPositions_[0].y, 11);
}

// The system draws a menu's text at the DPI of the monitor it opens on only for a thread aware of each monitor's DPI
// in the second way (Windows 10 1703 and later); otherwise at the system's. The pictures go with the text: the DPI
// of the monitor where the menu opens (the pointer for a click, the icon's anchor for a key) where the system tells
// one, else the system's. Under Wine every monitor has the prefix's DPI, and a window's messages never run in that
// way: the lookup here plays a desk whose monitor there has another scaling, for a thread of either kind.
TEST_F(TrayTest, TrayMenuPicturesFollowTheMonitorOnlyWhereTheSystemDrawsTheMenuThere) {
    CreateForm();
    ShowForm();
    const TDpi system = ScreenDpi(), monitor(system.Value() * 2);
    bool perMonitor = false;
    std::vector<POINT> asked;
    const auto savedMonitorDpi = TPopupMenu::MonitorDpiFunction;
    TPopupMenu::MonitorDpiFunction = [&](POINT at) -> std::optional<TDpi> {
        asked.push_back(at);
        if (!perMonitor) return std::nullopt;
        return monitor;
    };
    std::vector<UINT> measured;  // the width of the last emoticon's picture, as the open menu's owner tells it
    const auto track = TPopupMenu::TrackFunction;
    TPopupMenu::TrackFunction = [&](HMENU menu, const TMenuPlace& place, HWND owner) {
        MEASUREITEMSTRUCT item{};
        item.CtlType = ODT_MENU;
        item.itemID = ReadMenu(menu).back().id;  // "Vampire"
        SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
        measured.push_back(item.itemWidth);
        return track(menu, place, owner);
    };
    for (bool thread : {false, true}) {
        SCOPED_TRACE(thread ? "the system draws menus per monitor" : "the system draws menus at its DPI");
        perMonitor = thread;
        const auto picture = static_cast<UINT>(Form().ImgList->AtDpi(perMonitor ? monitor : system).Width());
        asked.clear();
        measured.clear();
        const POINT pointer = Pointer(), icon{37, 11};
        Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
        ShellSends({{NIN_KEYSELECT, icon}});
        EXPECT_EQ(measured, (std::vector<UINT>{picture, picture}));
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].x, pointer.x) << "a click's menu opens at the pointer";
        EXPECT_EQ(asked[0].y, pointer.y);
        EXPECT_EQ(asked[1].x, icon.x) << "a key's menu opens at the icon";
        EXPECT_EQ(asked[1].y, icon.y);
    }
    TPopupMenu::MonitorDpiFunction = savedMonitorDpi;
}

// Which threads the system draws menus per monitor for, as the thread's way of DPI awareness is set.
TEST(DpiAwarenessTest, OnlyAThreadAwareOfEachMonitorInTheSecondWayHasItsMenusDrawnPerMonitor) {
    using SetContext = HANDLE(WINAPI*)(HANDLE);
    const auto setContext = reinterpret_cast<SetContext>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
    struct Case {
        const char* thread;
        INT_PTR context;  // DPI_AWARENESS_CONTEXT_...
        bool perMonitor;
    } cases[] = {{"unaware", -1, false}, {"system aware", -2, false}, {"per-monitor aware", -3, false},
                 {"per-monitor aware v2", -4, true}};
    int set = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thread);
        const HANDLE before = setContext ? setContext(reinterpret_cast<HANDLE>(c.context)) : nullptr;
        if (!before) {
            // Windows before 10 1607, and Wine 8 for the second way (Wine 10 knows it).
            std::printf("note: this Windows cannot make a thread %s\n", c.thread);
            EXPECT_FALSE(ThreadScalesMenusPerMonitor());
            continue;
        }
        ++set;
        const bool scales = ThreadScalesMenusPerMonitor();
        setContext(before);
        EXPECT_EQ(scales, c.perMonitor);
        const std::optional<TDpi> dpi = TPopupMenu::MonitorDpiFunction(POINT{10, 10});
        EXPECT_EQ(dpi.has_value(), ThreadScalesMenusPerMonitor());
    }
    EXPECT_GE(set, 1);
}

// The WM_CONTEXTMENU that follows a right release is that click's; one that comes later is a key's, also when the
// click's own never came.
TEST_F(TrayTest, MenuKeyAfterARightClickOpensTheMainMenuAgain) {
    CreateForm();
    ShowForm();
    ASSERT_TRUE(ShellTookNewerVersion());
    struct Case {
        const char* what;
        std::vector<Sent> click;
    } cases[] = {
        {"the click's own WM_CONTEXTMENU came",
         {{WM_RBUTTONDOWN, Pointer()}, {WM_RBUTTONUP, Pointer()}, {WM_CONTEXTMENU, Pointer()}}},
        {"the click's own never came", {{WM_RBUTTONDOWN, Pointer()}, {WM_RBUTTONUP, Pointer()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool pressOpensMenu : {true, false}) {
            SCOPED_TRACE(pressOpensMenu ? "the press opened the menu" : "the release opened the menu");
            Form().TrayIcon->OnMouseDown = [this, pressOpensMenu](TObject* s, TMouseButton b, TShiftState h, int x,
                                                                  int y) {
                if (pressOpensMenu) Form().TrayIconMouseDown(s, b, h, x, y);
            };
            openedMenus_.clear();
            ForgetFocusCalls();
            ShellSends(c.click);
            EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"Pop"});
            EXPECT_EQ(Calls(NIM_SETFOCUS), 0);
            ShellSends({{WM_CONTEXTMENU, {37, 11}, TTrayInput::kClickFollowUpTime + 200}});
            EXPECT_EQ(OpenedMenuNames(), (std::vector<std::wstring>{L"Pop", L"Pop"}));
            EXPECT_EQ(Calls(NIM_SETFOCUS), 1);
        }
    }
}

TEST_F(TrayTest, MinimiseLeavesOnlyTheIconAndEachWayBackShowsTheWindowWithoutAnotherFormShow) {
    CreateForm();
    ShowForm();
    const HWND window = Form().Handle();
    const std::vector<std::pair<const char*, std::function<void()>>> waysBack = {
        {"left double click", [&] { Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}); }},
        {"right double click", [&] { Mouse({WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP}); }},
        {"middle double click", [&] { Mouse({WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, WM_MBUTTONUP}); }},
        {"restore command", [&] { SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0); }},
    };
    for (const auto& [way, restore] : waysBack) {
        SCOPED_TRACE(way);
        Minimise();
        EXPECT_FALSE(IsWindowVisible(window)) << "no window and no taskbar button while minimised";
        EXPECT_TRUE(IconInTray());
        restore();
        Pump();
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_FALSE(IsIconic(window));
        EXPECT_EQ(GetForegroundWindow(), window);
        EXPECT_EQ(showCount_, 1);
    }
}

// The shell sends the double click's second press, and its release, while the menu opened by the first is open.
TEST_F(TrayTest, SecondPressOfADoubleClickReportedByTheShellWhileTheTrayMenuIsOpenRestores) {
    CreateForm();
    ShowForm();
    for (UINT secondPress : {static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_LBUTTONDBLCLK)}) {
        SCOPED_TRACE(secondPress == WM_LBUTTONDOWN ? "as a press" : "as a double click");
        Minimise();
        openedMenus_.clear();
        menuOpenTime_ = 2000;  // longer than the test waits: the second press closes the menu
        MouseAtOnce({WM_LBUTTONDOWN, WM_LBUTTONUP, secondPress, WM_LBUTTONUP});
        EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"PopTray"}) << "the last release opened a menu";
        EXPECT_TRUE(Form().Visible());
        EXPECT_FALSE(IsIconic(Form().Handle()));
        EXPECT_EQ(showCount_, 1);
    }
}

bool menuClosedByTimer = false;
VOID CALLBACK CloseTheMenu(HWND, UINT, UINT_PTR, DWORD) {
    menuClosedByTimer = true;
    EndMenu();
}

POINT secondPress{};
VOID CALLBACK PressTheMouse(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    SetCursorPos(secondPress.x, secondPress.y);
    INPUT click[2]{};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, click, sizeof(INPUT));
}

// The real menu, opened at the pointer: the second press of a double click on the icon lands on the
// menu's corner, not on the icon. A press far away only closes the menu.
TEST_F(TrayTest, SecondPressOfADoubleClickLandingOnTheRealTrayMenuRestores) {
    CreateForm();
    ShowForm();
    POINT start{};
    GetCursorPos(&start);
    TPopupMenu::TrackFunction = [&](HMENU menu, const TMenuPlace& place, HWND owner) -> UINT {
        openedMenus_.push_back(ReadMenu(menu));
        SetTimer(nullptr, 0, 100, PressTheMouse);  // once the menu is open, well within the double-click time
        // Should the press not close it, the menu is closed after a while, so the test fails instead of hanging.
        const UINT_PTR timer = SetTimer(nullptr, 0, 5000, CloseTheMenu);
        const UINT chosen = TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                             place.at.x, place.at.y, owner, nullptr);
        KillTimer(nullptr, timer);
        return chosen;
    };
    struct Case {
        const char* where;
        POINT offset;
        bool restores;
    } cases[] = {{"on the icon again", {0, 0}, true}, {"far away", {300, 200}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Minimise();
        openedMenus_.clear();
        SetCursorPos(start.x, start.y);
        secondPress = {start.x + c.offset.x, start.y + c.offset.y};
        menuClosedByTimer = false;
        Mouse(WM_LBUTTONDOWN);
        Pump();
        EXPECT_FALSE(menuClosedByTimer) << "the press did not close the menu";
        EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"PopTray"});
        EXPECT_EQ(Form().Visible(), c.restores);
    }
    SetCursorPos(start.x, start.y);
    EXPECT_EQ(showCount_, 1);
}

TEST_F(TrayTest, OtherPressesOnTheOpenTrayMenuDoNotRestore) {
    CreateForm();
    ShowForm();
    Minimise();
    struct Case {
        const char* what;
        UINT press;
        DWORD after;
    } cases[] = {
        {"right press", WM_RBUTTONDOWN, 0},
        {"left press after the double-click time", WM_LBUTTONDOWN, GetDoubleClickTime() + 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openedMenus_.clear();
        menuOpenTime_ = c.after + 2000;  // the press closes it
        ShellSends({{WM_LBUTTONDOWN, Pointer()}, {c.press, Pointer(), c.after}});
        EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"PopTray"});
        EXPECT_FALSE(Form().Visible());
    }
}

TEST_F(TrayTest, StartedMinimisedSitsInTheTrayWithEveryEmoticonAndShowsAtTheFirstRestore) {
    for (int showCommand : {SW_SHOWMINNOACTIVE, SW_SHOWMINIMIZED, SW_MINIMIZE}) {
        SCOPED_TRACE(showCommand);
        Restart(showCommand);
        ShowForm();
        const HWND window = Form().Handle();
        EXPECT_FALSE(IsWindowVisible(window)) << "neither window nor taskbar button";
        EXPECT_TRUE(IconInTray());
        EXPECT_EQ(showCount_, 0);

        SetClipboardTextDirectly("before");
        menuChoices_.push_back(L"Vampire");  // the last emoticon
        Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
        ASSERT_EQ(openedMenus_.size(), 1u);
        EXPECT_EQ(openedMenus_[0].size(), 25u);
        EXPECT_EQ(ClipboardText(), ":-[ ");
        EXPECT_FALSE(IsWindowVisible(window));

        Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP});
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_FALSE(IsIconic(window));
        EXPECT_EQ(GetForegroundWindow(), window);
        EXPECT_EQ(showCount_, 1);
        EXPECT_TRUE(Form().LView->ReadOnly());
        openedMenus_.clear();
        Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
        ASSERT_EQ(openedMenus_.size(), 1u);
        EXPECT_EQ(openedMenus_[0].size(), 25u) << "the first show added the emoticons again";

        Minimise();
        EXPECT_FALSE(IsWindowVisible(window));
    }
}

TEST_F(TrayTest, AfterAnyTaskbarCreatedTheIconIsThereOnceAndIsRemovedAtExit) {
    struct Case {
        const char* what;
        bool shellForgotTheIcon;
        int announcements;
    } cases[] = {
        {"a restarted shell that forgot the icon", true, 1},
        {"two announcements while the icon is there", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart(SW_SHOWNORMAL);
        ShowForm();
        if (c.shellForgotTheIcon) {
            NOTIFYICONDATAW forgotten = Added();
            ASSERT_TRUE(TTrayIcon::NotifyFunction(NIM_DELETE, &forgotten));
            ASSERT_FALSE(IconInTray());
        }
        for (int i = 0; i < c.announcements; ++i) AnnounceTaskbar();
        EXPECT_TRUE(IconInTray());
        EXPECT_EQ(IconsInForce(), 1);
        ExpectNewerVersionAskedAfterEveryAdd();
        EXPECT_TRUE(ShellTookNewerVersion());
        EXPECT_TRUE(boxes_.empty());
        const NOTIFYICONDATAW kept = Added();
        app_.reset();
        EXPECT_EQ(IconsInForce(), 0) << "the icon was not removed at exit";
        EXPECT_FALSE(ShellHolds(kept));
    }
}

// At logon the program may start before the shell has made its notification area.
TEST_F(TrayTest, StartedBeforeTheShellRunsWithItsWindowAndAddsTheIconWhenTheShellAnnouncesIt) {
    TTrayIcon::NotificationAreaExists = [] { return false; };
    struct Case {
        const char* how;
        int showCommand;
        bool iconic;
    } cases[] = {{"started normally", SW_SHOWNORMAL, false}, {"started minimised", SW_SHOWMINNOACTIVE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        refuseAdd_ = true;
        Restart(c.showCommand);
        ShowForm();
        const HWND window = Form().Handle();
        EXPECT_TRUE(boxes_.empty());
        EXPECT_EQ(AddCount(), 1);
        EXPECT_EQ(IconsInForce(), 0);
        EXPECT_TRUE(IsWindowVisible(window)) << "with no icon, the window or its taskbar button stays";
        EXPECT_EQ(IsIconic(window) != FALSE, c.iconic);
        Minimise();
        EXPECT_TRUE(IsWindowVisible(window)) << "minimised with no icon to come back by";
        SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
        Pump();

        refuseAdd_ = false;
        AnnounceTaskbar();
        EXPECT_EQ(AddCount(), 2);
        EXPECT_TRUE(IconInTray());
        ExpectNewerVersionAskedAfterEveryAdd();
        EXPECT_TRUE(ShellTookNewerVersion());
        EXPECT_EQ(IconsInForce(), 1);
        EXPECT_TRUE(boxes_.empty());
        Minimise();
        EXPECT_FALSE(IsWindowVisible(window)) << "with the icon there, a minimise leaves only the icon";
        app_.reset();
        EXPECT_EQ(IconsInForce(), 0);
    }
}

// A shell that makes its notification area without announcing it, as Wine's does: the icon comes all the same.
TEST_F(TrayTest, StartedBeforeASilentShellAddsTheIconOnceTheNotificationAreaIsThere) {
    bool areaExists = false;
    TTrayIcon::NotificationAreaExists = [&areaExists] { return areaExists; };
    refuseAdd_ = true;
    Restart(SW_SHOWMINNOACTIVE);
    ShowForm();
    const HWND window = Form().Handle();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(IsWindowVisible(window)) << "its taskbar button stays while there is no icon";

    const auto pumpFor = [this](DWORD milliseconds) {
        for (const DWORD start = GetTickCount(); GetTickCount() - start < milliseconds;) {
            Pump();
            Sleep(50);
        }
    };
    pumpFor(1500);
    EXPECT_EQ(AddCount(), 1) << "no second add while the notification area is missing";

    areaExists = true;
    refuseAdd_ = false;
    for (int i = 0; i < 60 && IconsInForce() == 0; ++i) pumpFor(50);
    EXPECT_TRUE(IconInTray()) << "the icon did not come without the shell's announcement";
    EXPECT_EQ(IconsInForce(), 1);
    ExpectNewerVersionAskedAfterEveryAdd();
    EXPECT_TRUE(ShellTookNewerVersion());
    EXPECT_TRUE(boxes_.empty());
    const int adds = AddCount();
    pumpFor(1500);
    EXPECT_EQ(AddCount(), adds) << "the shell is still asked after the icon is there";
    Minimise();
    EXPECT_FALSE(IsWindowVisible(window)) << "with the icon there, a minimise leaves only the icon";
    app_.reset();
    EXPECT_EQ(IconsInForce(), 0);
}

TEST_F(TrayTest, EndingSessionRemovesTheIconOnlyWhenTheSessionReallyEnds) {
    CreateForm();
    const HWND tray = Form().TrayIcon->Handle();
    EXPECT_EQ(SendMessageW(tray, WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageW(tray, WM_ENDSESSION, FALSE, 0);
    EXPECT_TRUE(IconInTray());
    SendMessageW(tray, WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(IconInTray());
}

TEST_F(TrayTest, ErrorEscapingTheMouseHandlerEndsTheProgramAndReachesTheEntryPoint) {
    CreateForm();
    ShowForm();
    TPopupMenu::TrackFunction = [](HMENU, const TMenuPlace&, HWND) -> UINT { throw EOutOfResources(L"Menu broke"); };
    Mouse(WM_LBUTTONDOWN);
    EXPECT_TRUE(app_->Terminated());
    EXPECT_TRUE(boxes_.empty()) << "not shown and carried on, as a menu command's error is";
    try {
        app_->Run();
        ADD_FAILURE() << "the error did not reach the caller of the message loop";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message, L"Menu broke");
    }
}

// What the standard error box showed: its caption, text and buttons, read from the real box.
struct SeenBox {
    std::wstring caption;
    std::wstring text;
    std::vector<std::wstring> buttons;
    bool icon = false;
};

struct BoxWatch {
    DWORD thread;
    SeenBox seen;
    bool found = false;
};

BOOL CALLBACK ReadBoxChild(HWND child, LPARAM watch) {
    auto& seen = reinterpret_cast<BoxWatch*>(watch)->seen;
    wchar_t className[32] = {}, text[512] = {};
    GetClassNameW(child, className, 31);
    GetWindowTextW(child, text, 511);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    if (!lstrcmpiW(className, L"Button")) seen.buttons.push_back(text);
    if (!lstrcmpiW(className, L"Static") && (style & SS_TYPEMASK) == SS_ICON) seen.icon = true;
    if (!lstrcmpiW(className, L"Static") && (style & SS_TYPEMASK) != SS_ICON && text[0]) seen.text = text;
    return TRUE;
}

BOOL CALLBACK FindBox(HWND window, LPARAM watch) {
    wchar_t className[32] = {};
    GetClassNameW(window, className, 31);
    if (lstrcmpW(className, L"#32770") || !IsWindowVisible(window)) return TRUE;
    auto& w = *reinterpret_cast<BoxWatch*>(watch);
    wchar_t caption[128] = {};
    GetWindowTextW(window, caption, 127);
    w.seen.caption = caption;
    EnumChildWindows(window, ReadBoxChild, watch);
    w.found = true;
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    return FALSE;
}

// Reads the box the given thread shows, then presses its OK button.
DWORD WINAPI WatchForBox(void* watch) {
    auto& w = *static_cast<BoxWatch*>(watch);
    for (int i = 0; i < 400 && !w.found; ++i) {
        Sleep(25);
        EnumThreadWindows(w.thread, FindBox, reinterpret_cast<LPARAM>(&w));
    }
    return 0;
}

TEST_F(TrayTest, RefusedIconEndsTheProgramWithTheReadErrorBeforeFormCreate) {
    ASSERT_TRUE(TTrayIcon::NotificationAreaExists()) << "the shell's notification area is there, and refuses the icon";
    refuseAdd_ = true;
    BoxWatch watch{GetCurrentThreadId(), {}};
    const HANDLE watcher = CreateThread(nullptr, 0, WatchForBox, &watch, 0, nullptr);
    const int exitCode = wWinMain(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
    WaitForSingleObject(watcher, 15000);
    CloseHandle(watcher);

    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(watch.found) << "no error box was shown";
    EXPECT_EQ(watch.seen.caption, L"Grinlet");
    EXPECT_EQ(watch.seen.text, L"TrayIcon.Visible の読み込み中のエラー : Cannot Create System Shell Notification Icon.");
    EXPECT_EQ(watch.seen.buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_TRUE(watch.seen.icon);
    EXPECT_EQ(GrinletForm, nullptr);
    EXPECT_EQ(AddCount(), 1);
    EXPECT_EQ(GetFileAttributesW(PathBesideProgram(L"Grinlet.ini").c_str()), INVALID_FILE_ATTRIBUTES)
        << "FormDestroy ran and saved the placement";
}

// Another copy of the program holding the session's guard, played by another thread: a mutex is
// its owning thread's to take again, so the test's own thread is the later start.
class RunningCopy {
public:
    RunningCopy(const wchar_t* name, const wchar_t* windowClass) : name_(name), windowClass_(windowClass) {
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        WaitForSingleObject(started_, INFINITE);
    }
    // endsNormally false: the copy is ended from outside, and its mutex is left abandoned.
    void End(bool endsNormally) {
        if (!thread_) return;
        endsNormally_ = endsNormally;
        SetEvent(end_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(std::exchange(thread_, nullptr));
    }
    ~RunningCopy() {
        End(true);
        CloseHandle(started_);
        CloseHandle(end_);
    }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    bool WasFirst() const { return wasFirst_; }

private:
    static DWORD WINAPI Run(void* self) {
        auto& copy = *static_cast<RunningCopy*>(self);
        auto* guard = new TSingleInstance(copy.name_, copy.windowClass_);
        copy.wasFirst_ = guard->IsFirst();
        SetEvent(copy.started_);
        WaitForSingleObject(copy.end_, INFINITE);
        if (copy.endsNormally_) delete guard;  // else the thread ends holding the mutex
        return 0;
    }

    const wchar_t* name_;
    const wchar_t* windowClass_;
    HANDLE started_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE end_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread_ = nullptr;
    bool endsNormally_ = true;
    bool wasFirst_ = false;
};

// A second start of the program, whichever of its files, while this test's copy runs.
TEST_F(TrayTest, SecondStartShowsTheRunningCopyAndEndsBeforeMakingAnything) {
    RunningCopy running(L"Grinlet", TGrinletForm::WindowClass);
    ASSERT_TRUE(running.WasFirst());
    HWND other = nullptr;
    struct Case {
        const char* state;
        int showCommand;
        std::function<void()> prepare;
    } cases[] = {
        {"shown", SW_SHOWNORMAL, [] {}},
        {"minimised into the tray", SW_SHOWNORMAL, [&] { Minimise(); }},
        {"started minimised, never shown", SW_SHOWMINNOACTIVE, [] {}},
        {"behind another program's window", SW_SHOWNORMAL,
         [&] {
             other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200,
                                     nullptr, nullptr, nullptr, nullptr);
             SetForegroundWindow(other);
             Pump();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Restart(c.showCommand);
        ShowForm();
        c.prepare();
        const HWND window = Form().Handle();
        const auto placement = FileAsWritten(PathBesideProgram(L"Grinlet.ini"));
        const size_t shellCalls = calls_.size();
        TGrinletForm* const form = GrinletForm;

        EXPECT_EQ(wWinMain(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOWNORMAL), 0);

        EXPECT_EQ(GrinletForm, form);
        EXPECT_EQ(Application, app_.get()) << "the second start made an application of its own";
        EXPECT_EQ(calls_.size(), shellCalls) << "the second start spoke to the shell";
        EXPECT_EQ(FindWindowExW(nullptr, window, TGrinletForm::WindowClass, nullptr), nullptr)
            << "a second palette window";
        EXPECT_EQ(FileAsWritten(PathBesideProgram(L"Grinlet.ini")), placement) << "the second start wrote the placement";
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_FALSE(IsIconic(window));
        EXPECT_EQ(GetForegroundWindow(), window);
        EXPECT_EQ(showCount_, 1);
        EXPECT_TRUE(boxes_.empty());
        if (other) DestroyWindow(std::exchange(other, nullptr));
    }
}

// The running copy ends before it answers (it quits, or is ended from outside): the later start
// takes its place instead of ending with nothing running.
TEST(SingleInstanceTest, LaterStartTakesOverFromACopyThatEndsWithoutAnswering) {
    for (bool endsNormally : {true, false}) {
        SCOPED_TRACE(endsNormally ? "ends normally" : "ended from outside");
        RunningCopy running(L"GrinletTakeOverTest", L"GrinletTakeOverTestNoWindow");
        ASSERT_TRUE(running.WasFirst());
        TSingleInstance later(L"GrinletTakeOverTest", L"GrinletTakeOverTestNoWindow");
        EXPECT_FALSE(later.IsFirst());
        running.End(endsNormally);
        later.HandOver();
        EXPECT_TRUE(later.IsFirst());
    }
}

}  // namespace
