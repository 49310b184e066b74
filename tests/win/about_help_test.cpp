// The about message and the usage help: their texts, where they are reached from, and F1.
#include "GrinletFixture.h"

#include <string>

namespace {

using AboutHelpTest = GrinletFixture;

const std::wstring kAboutText = L"<< Grinlet >> ver.0.02 \n\n"
                                L"MSN Messenger 用、絵文字入力補助ソフトです。(笑)\n"
                                L"\n"
                                L"個人の責任で使用して下さい。\n\n"
                                L"\t\t\tGrinlet (c) 2026";

// The same text in Shift-JIS, as a Japanese system shows it (note "ソ", whose second byte is "\").
const std::string kAboutTextShiftJis =
    "<< Grinlet >> ver.0.02 \n\n"
    "MSN Messenger \x97p\x81" "A\x8aG\x95\xb6\x8e\x9a\x93\xfc\x97\xcd\x95\xe2\x8f\x95\x83\x5c\x83t\x83g\x82\xc5\x82\xb7\x81" "B(\x8f\xce)\n"
    "\n"
    "\x8c\xc2\x90l\x82\xcc\x90\xd3\x94" "C\x82\xc5\x8eg\x97p\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2\x81" "B\n\n"
    "\t\t\tGrinlet (c) 2026";

std::string ShiftJisFromWide(const std::wstring& text) {
    const int size = WideCharToMultiByte(932, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    BOOL lost = FALSE;
    WideCharToMultiByte(932, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr, &lost);
    return lost ? "<not representable in Shift-JIS>" : bytes;
}

// The folder the test program itself runs from, with its trailing backslash.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.rfind(L'\\') + 1);
}

// A folder other than the program's, made current for the time of a test.
class CurrentDirectoryElsewhere {
public:
    CurrentDirectoryElsewhere() {
        wchar_t saved[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, saved);
        saved_ = saved;
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        SetCurrentDirectoryW(temp);
    }
    ~CurrentDirectoryElsewhere() { SetCurrentDirectoryW(saved_.c_str()); }
    CurrentDirectoryElsewhere(const CurrentDirectoryElsewhere&) = delete;
    CurrentDirectoryElsewhere& operator=(const CurrentDirectoryElsewhere&) = delete;

private:
    std::wstring saved_;
};

std::wstring CurrentDirectory() {
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    std::wstring folder = current;
    if (folder.back() != L'\\') folder += L'\\';
    return folder;
}

TEST_F(AboutHelpTest, AboutShowsItsExactTextInAPlainBoxOwnedByTheWindow) {
    CreateForm();
    ShowForm();
    Form().pomAbout->Click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, kAboutText);
    EXPECT_EQ(ShiftJisFromWide(boxes_[0].text), kAboutTextShiftJis);
    EXPECT_EQ(boxes_[0].caption, L"Grinlet");
    EXPECT_EQ(boxes_[0].flags, 0u);  // one OK button, no icon
    EXPECT_EQ(boxes_[0].owner, Form().Handle());
}

TEST_F(AboutHelpTest, AboutIsChosenFromTheMainMenuOfTheListAndOfTheWindow) {
    CreateForm();
    ShowForm();
    for (HWND target : {Form().LView->Handle(), Form().Handle()}) {
        boxes_.clear();
        menuChoices_.push_back(L"バージョン情報(&A)...");
        SendMessageW(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), MAKELPARAM(-1, -1));
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, kAboutText);
        EXPECT_TRUE(helpRequests_.empty());
    }
    EXPECT_FALSE(app_->Terminated());
}

TEST_F(AboutHelpTest, AboutBoxIsModalAndGivesTheActivationBack) {
    CreateForm();
    ShowForm();
    // Another window of the program, active when the box opens.
    const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 100, 100,
                                       nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(other);
    SetActiveWindow(other);
    ASSERT_EQ(GetActiveWindow(), other);
    bool otherEnabledWhileShown = true;
    app_->MessageBoxFunction = [&](HWND owner, const std::wstring&, const std::wstring&, UINT) {
        otherEnabledWhileShown = IsWindowEnabled(other) != FALSE;
        SetActiveWindow(owner);  // as a real box does when it closes
        return IDOK;
    };
    Form().pomAbout->Click();
    EXPECT_FALSE(otherEnabledWhileShown);
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_TRUE(IsWindowEnabled(Form().Handle()));
    EXPECT_EQ(GetActiveWindow(), other);
    DestroyWindow(other);
}

TEST_F(AboutHelpTest, UsageOpensTheContentsOfTheHelpFileBesideTheProgram) {
    CreateForm();
    ShowForm();
    const CurrentDirectoryElsewhere elsewhere;
    ASSERT_NE(CurrentDirectory(), ProgramFolder());
    Form().mnuUsage->Click();
    ASSERT_EQ(helpRequests_.size(), 1u);
    EXPECT_EQ(helpRequests_[0].file, ProgramFolder() + L"Grinlet.hlp");
    EXPECT_EQ(helpRequests_[0].command, static_cast<UINT>(HELP_CONTENTS));
    EXPECT_EQ(helpRequests_[0].command, 3u);
    EXPECT_EQ(helpRequests_[0].data, 0u);
    EXPECT_EQ(helpRequests_[0].owner, Form().Handle());
    EXPECT_EQ(app_->HelpFile, ProgramFolder() + L"Grinlet.hlp");
}

TEST_F(AboutHelpTest, UsageRebuildsThePathOnEveryCall) {
    CreateForm();
    ShowForm();
    for (int call = 0; call < 2; ++call) {
        const CurrentDirectoryElsewhere elsewhere;
        app_->HelpFile = L"Somewhere\\else.hlp";
        Form().mnuUsage->Click();
    }
    ASSERT_EQ(helpRequests_.size(), 2u);
    for (const HelpRequest& request : helpRequests_) EXPECT_EQ(request.file, ProgramFolder() + L"Grinlet.hlp");
}

TEST_F(AboutHelpTest, AMissingHelpFileIsLeftToTheViewer) {
    CreateForm();
    ShowForm();
    ASSERT_EQ(GetFileAttributesW((ProgramFolder() + L"Grinlet.hlp").c_str()), INVALID_FILE_ATTRIBUTES);
    int requests = 0;
    app_->WinHelpFunction = [&](HWND, const std::wstring&, UINT, ULONG_PTR) {
        ++requests;
        return FALSE;  // the viewer could not open it
    };
    menuChoices_.push_back(L"使い方(&U)");
    SendMessageW(Form().Handle(), WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(app_->Terminated());
}

TEST_F(AboutHelpTest, F1InTheListOrTheWindowRunsTheUsageCommandAndOtherKeysDoNot) {
    CreateForm();
    ShowForm();
    struct Case {
        const char* name;
        HWND target;
        WPARAM key;
        size_t helpRequests;
    } cases[] = {
        {"F1 in the list", Form().LView->Handle(), VK_F1, 1},
        {"F1 in the window", Form().Handle(), VK_F1, 1},
        {"F2 in the list", Form().LView->Handle(), VK_F2, 0},
        {"A in the list", Form().LView->Handle(), 'A', 0},
        {"U in the window", Form().Handle(), 'U', 0},
        {"Enter in the list", Form().LView->Handle(), VK_RETURN, 0},
    };
    for (const Case& c : cases) {
        helpRequests_.clear();
        SetFocus(c.target);
        const UINT scan = MapVirtualKeyW(static_cast<UINT>(c.key), MAPVK_VK_TO_VSC);
        PostMessageW(c.target, WM_KEYDOWN, c.key, 1 | (scan << 16));
        PostMessageW(c.target, WM_KEYUP, c.key, 1 | (scan << 16) | (3u << 30));
        Pump();
        EXPECT_EQ(helpRequests_.size(), c.helpRequests) << c.name;
        if (!helpRequests_.empty()) {
            EXPECT_EQ(helpRequests_[0].file, ProgramFolder() + L"Grinlet.hlp") << c.name;
        }
        EXPECT_TRUE(boxes_.empty()) << c.name;
        EXPECT_TRUE(openedMenus_.empty()) << c.name;
    }
}

}  // namespace
