// A fresh application and palette window for each test, with the calls that block (message
// boxes, help, the shell, popup-menu tracking) recorded instead of shown, and the Windows version
// chosen by the test.
#pragma once

#include "GrinletUnit.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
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
    // Each popup-menu opening: the lines shown and where. The next command to choose is taken from
    // menuChoices_ (0, nothing chosen, when empty).
    std::vector<std::vector<MenuLine>> openedMenus_;
    std::vector<POINT> menuPositions_;
    std::deque<std::wstring> menuChoices_;
    int showCount_ = 0;

private:
    decltype(TPopupMenu::TrackFunction) savedTrack_;
    decltype(WindowsVersionFunction) savedVersion_;
};
