// A fresh application and palette window for each test, with the calls that block (message
// boxes, help, the shell, popup-menu tracking) recorded instead of shown, and the Windows version
// chosen by the test.
#pragma once

#include "GrinletUnit.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

struct ShownBox {
    std::wstring text;
    std::wstring caption;
    UINT flags;
    HWND owner;
};

struct HelpRequest {
    std::wstring file;
    UINT command;
    ULONG_PTR data;
    HWND owner;
};

struct ShellRequest {
    std::wstring document;
    HWND owner;
};

// One line of a menu as the system holds it.
struct MenuLine {
    std::wstring text;
    bool separator;
    bool grayed;
    UINT id;
    HBITMAP bitmap;
};

std::vector<MenuLine> ReadMenu(HMENU menu);

// The format of a 32-bit bitmap of this size whose rows run from the top, one DWORD a pixel: for reading a picture
// back pixel by pixel.
BITMAPINFO TopDownRgb32(int width, int height);

// Reads the clipboard's CF_TEXT item, its bytes up to the terminating NUL; "<none>" when there is none.
std::string ClipboardText();
// Puts a known text on the clipboard, owned by nobody in the program.
void SetClipboardTextDirectly(const std::string& text);

// The real menu, tracked by `track` (the program's own tracking) as a person uses it: open for openTime milliseconds,
// then `choice` chosen (0: the menu closed with Escape). Returns the command chosen; 0 also when the program closed
// the menu first.
using TrackFunction = decltype(TPopupMenu::TrackFunction);
UINT TrackAsAPerson(const TrackFunction& track, HMENU menu, const TMenuPlace& place, HWND owner, UINT openTime,
                    UINT choice);

class GrinletFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window the way the program does (title, help file, CreateForm), without showing it.
    void CreateForm(int showCommand = SW_SHOWNORMAL);
    // Shows it as the message loop does when it starts, and lets the messages settle.
    void ShowForm();
    void Pump();

    TGrinletForm& Form() { return *GrinletForm; }

    std::unique_ptr<TApplication> app_;
    std::vector<ShownBox> boxes_;
    std::vector<HelpRequest> helpRequests_;
    std::vector<ShellRequest> shellRequests_;
    // The Windows the program believes it runs on: Windows 7 unless a test says otherwise.
    TWindowsVersion windows_{6, 1};
    // Each popup-menu opening: the lines shown, where, and the rectangle it was to keep clear. The menu is the real
    // one, open for menuOpenTime_ milliseconds, as long as a person takes to choose (unless the program closes it
    // first): what arrives meanwhile arrives while the menu is open. Then the person chooses the next command of
    // menuChoices_, or closes the menu with nothing chosen when there is none.
    std::vector<std::vector<MenuLine>> openedMenus_;
    std::vector<POINT> menuPositions_;
    std::vector<std::optional<RECT>> menuKeptClear_;
    std::deque<std::wstring> menuChoices_;
    UINT menuOpenTime_ = 60;
    // For each popup-menu opening, in openedMenus_'s order: the messages posted to the menu's owner window that this
    // thread took from its queue after the menu had closed, until the next opening.
    std::vector<std::vector<UINT>> postedToOwnerAfterMenus_;
    int showCount_ = 0;

private:
    static LRESULT CALLBACK RecordPostedToOwner(int code, WPARAM removal, LPARAM message);
    static inline GrinletFixture* recording_ = nullptr;
    HHOOK postedHook_ = nullptr;
    HWND closedMenuOwner_ = nullptr;
    TrackFunction savedTrack_;  // the program's own
    decltype(WindowsVersionFunction) savedVersion_;
};
