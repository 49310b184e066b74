// A fresh application and palette window for each test, with the blocking calls recorded.
#include "GrinletFixture.h"

#include <cstdio>
#include <cstring>

// A test that hangs is ended by CTest, which then shows what it printed: unbuffered, that reaches the
// test that hung.
static const int kUnbufferedOutput = std::setvbuf(stdout, nullptr, _IONBF, 0);

// Items are read by position, so separators and items that share an id each keep their own line.
// An invalid menu counts as -1, which gives an empty list.
std::vector<MenuLine> ReadMenu(HMENU menu) {
    std::vector<MenuLine> lines;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        // Made anew for each item, because the call writes the length of the text back into cch; a
        // reused structure would cut the next item's text to that length.
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_ID | MIIM_BITMAP;
        info.dwTypeData = text;
        info.cch = 255;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        lines.push_back({text, (info.fType & MFT_SEPARATOR) != 0, (info.fState & MFS_GRAYED) != 0, info.wID,
                         info.hbmpItem});
    }
    return lines;
}

BITMAPINFO TopDownRgb32(int width, int height) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = width;
    // A negative height puts row 0 at the top; a positive one would hand the picture back upside
    // down.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    return format;
}

std::string ClipboardText() {
    if (!OpenClipboard(nullptr)) return "<cannot open>";
    std::string text = "<none>";
    if (const HANDLE data = GetClipboardData(CF_TEXT)) {
        const char* bytes = static_cast<const char*>(GlobalLock(data));
        // The memory block can be larger than the text, so the length is that of the bytes before
        // the NUL, and the block's size bounds the search when there is no NUL.
        text.assign(bytes, strnlen(bytes, GlobalSize(data)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void SetClipboardTextDirectly(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // One byte more than the text for the NUL that ends CF_TEXT: "abc" takes 4 bytes. Once
    // SetClipboardData has taken the memory it belongs to the system, so it is not freed here.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
}

namespace {

// Shared between the timer callback and TrackAsAPerson, since a timer callback is given no pointer
// of the caller's.
bool personActed = false;
VOID CALLBACK PersonActs(HWND, UINT, UINT_PTR timer, DWORD) {
    // A timer repeats until it is killed. It belongs to no window, so its id alone names it.
    KillTimer(nullptr, timer);
    personActed = true;
    EndMenu();
}

}  // namespace

// The track call returns only when the menu is closed, and the timer fires inside the menu's own
// message loop. EndMenu chooses nothing, so the tracked result is ignored and the prepared choice
// is returned in its place.
UINT TrackAsAPerson(const TrackFunction& track, HMENU menu, const TMenuPlace& place, HWND owner, UINT openTime,
                    UINT choice) {
    personActed = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, openTime, PersonActs);
    track(menu, place, owner);
    // When the menu closed early the timer is still pending, and would otherwise end a menu opened
    // later.
    KillTimer(nullptr, timer);
    // Closed by the program (a press on the icon, say) before the person acted: nothing was chosen.
    return personActed ? choice : 0;
}

void GrinletFixture::SetUp() {
    DeleteFileW(PathBesideProgram(L"Grinlet.ini").c_str());
    savedTrack_ = TPopupMenu::TrackFunction;
    savedVersion_ = WindowsVersionFunction;
    // Reads windows_ at every call, so a test can change the version after the form has been
    // created.
    WindowsVersionFunction = [this] { return windows_; };
    TPopupMenu::TrackFunction = [this](HMENU menu, const TMenuPlace& place, HWND owner) -> UINT {
        openedMenus_.push_back(ReadMenu(menu));
        menuPositions_.push_back(place.at);
        menuKeptClear_.push_back(place.keepClear);
        UINT choice = 0;
        if (!menuChoices_.empty()) {
            const std::wstring text = menuChoices_.front();
            menuChoices_.pop_front();
            // A line matches by its whole text or by the part before the tab: "Open\tF1" is found
            // by "Open". Of several matches the last one counts.
            for (const MenuLine& line : openedMenus_.back())
                if (line.text == text || line.text.substr(0, line.text.find(L'\t')) == text) choice = line.id;
            if (!choice) ADD_FAILURE() << "no menu line named the chosen text";
        }
        // Recording stops while the menu is open, so what the menu's own loop takes is left out.
        closedMenuOwner_ = nullptr;
        const UINT chosen = TrackAsAPerson(savedTrack_, menu, place, owner, menuOpenTime_, choice);
        // The new list has to exist before the owner is set, because the hook appends to the last
        // list as soon as it sees an owner.
        postedToOwnerAfterMenus_.emplace_back();
        closedMenuOwner_ = owner;
        return chosen;
    };
    // The hook procedure is static and gets no fixture pointer, so it finds the running test here.
    recording_ = this;
    postedHook_ = SetWindowsHookExW(WH_GETMESSAGE, RecordPostedToOwner, nullptr, GetCurrentThreadId());
    ASSERT_NE(postedHook_, nullptr);
}

LRESULT CALLBACK GrinletFixture::RecordPostedToOwner(int code, WPARAM removal, LPARAM message) {
    // Only removals count: a message that is first peeked at and then taken would otherwise be
    // recorded twice.
    if (code == HC_ACTION && removal == PM_REMOVE && recording_ && recording_->closedMenuOwner_) {
        const MSG& taken = *reinterpret_cast<const MSG*>(message);
        if (taken.hwnd == recording_->closedMenuOwner_) recording_->postedToOwnerAfterMenus_.back().push_back(taken.message);
    }
    return CallNextHookEx(nullptr, code, removal, message);
}

void GrinletFixture::TearDown() {
    // The application ends first, while the hook and the replaced functions that refer to this
    // fixture are still usable.
    app_.reset();
    if (postedHook_) UnhookWindowsHookEx(postedHook_);
    recording_ = nullptr;
    GrinletForm = nullptr;
    TPopupMenu::TrackFunction = savedTrack_;
    WindowsVersionFunction = savedVersion_;
    DeleteFileW(PathBesideProgram(L"Grinlet.ini").c_str());
}

void GrinletFixture::CreateForm(int showCommand) {
    app_ = std::make_unique<TApplication>(showCommand);
    // The replacements go in before the form is created, so calls made during its creation are
    // recorded too.
    app_->MessageBoxFunction = [this](HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
        boxes_.push_back({text, caption, flags, owner});
        return IDOK;
    };
    app_->WinHelpFunction = [this](HWND owner, const std::wstring& file, UINT command, ULONG_PTR data) {
        helpRequests_.push_back({file, command, data, owner});
        return TRUE;
    };
    app_->ShellOpenFunction = [this](HWND owner, const std::wstring& document) {
        shellRequests_.push_back({document, owner});
        return true;
    };
    app_->Title = L"Grinlet";
    app_->HelpFile = L"Grinlet.hlp";
    app_->CreateForm(GrinletForm);
    // The form's own handler is kept and called after the count goes up, so showing still does its
    // usual work.
    const TNotifyEvent formShow = Form().OnShow;
    Form().OnShow = [this, formShow](TObject* sender) {
        ++showCount_;
        formShow(sender);
    };
}

void GrinletFixture::ShowForm() {
    app_->ShowMainForm();
    Pump();
}

// Five rounds with 10 ms between them, so at least about 50 ms: messages that arrive shortly after
// the first round, from timers or from handlers that post more, are still handled. The application
// must exist, so CreateForm comes first.
void GrinletFixture::Pump() {
    for (int i = 0; i < 5; ++i) {
        app_->ProcessMessages();
        Sleep(10);
    }
}
