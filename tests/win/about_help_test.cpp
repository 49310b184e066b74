// The about message and the usage help: their texts, where they are reached from, and F1; the
// help viewer on Windows before 10, the help page in the browser from Windows 10 on; paths that
// the viewer's ANSI code page cannot hold.
#include "GrinletFixture.h"

#include <fstream>
#include <string>

namespace {

using AboutHelpTest = GrinletFixture;

// Compared character by character, so the space after the version number, the empty lines and the
// tabs all count.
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

// The first conversion only measures and the second fills the buffer. The explicit length keeps a
// terminating NUL out of the result: "Aソ" gives 3 bytes. A character that code page 932 lacks sets
// the lost flag, and the marker text then makes the comparison fail instead of letting a
// replacement character through.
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
    // One past the last backslash keeps the backslash itself: for "C:\bin\t.exe" it is at index 6,
    // and the first 7 characters are "C:\bin\".
    return folder.substr(0, folder.rfind(L'\\') + 1);
}

// A folder other than the program's, made current for the time of a test.
class CurrentDirectoryElsewhere {
public:
    // The current directory belongs to the whole process, so the old one is saved here and put
    // back by the destructor, which also runs when a failed ASSERT leaves the test early.
    CurrentDirectoryElsewhere() {
        wchar_t saved[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, saved);
        saved_ = saved;
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        SetCurrentDirectoryW(temp);
    }
    ~CurrentDirectoryElsewhere() { SetCurrentDirectoryW(saved_.c_str()); }
    // A copy would restore the directory a second time, perhaps in the middle of another test.
    CurrentDirectoryElsewhere(const CurrentDirectoryElsewhere&) = delete;
    CurrentDirectoryElsewhere& operator=(const CurrentDirectoryElsewhere&) = delete;

private:
    std::wstring saved_;
};

std::wstring CurrentDirectory() {
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    std::wstring folder = current;
    // Windows ends only a root such as "C:\" with a backslash. Adding it elsewhere makes the
    // result comparable with ProgramFolder.
    if (folder.back() != L'\\') folder += L'\\';
    return folder;
}

// A file made for the time of a test, removed again after it.
class TemporaryFile {
public:
    // CREATE_ALWAYS empties a file left by an earlier run. The handle is closed before the
    // constructor ends, because it shares the file with nobody and the program could not open it
    // meanwhile. A failure is reported with EXPECT, since ASSERT returns from its function and
    // cannot be used in a constructor.
    TemporaryFile(std::wstring path, const std::string& bytes) : path_(std::move(path)) {
        const HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }
    ~TemporaryFile() { DeleteFileW(path_.c_str()); }
    // Two objects for one path would delete the file while the other still relies on it.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

TEST_F(AboutHelpTest, AboutShowsItsExactTextInAPlainBoxOwnedByTheWindow) {
    CreateForm();
    ShowForm();
    // The click reaches the fixture's recording function directly, so the box is in boxes_ without
    // any pumping.
    Form().pomAbout->Click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, kAboutText);
    // The second comparison goes by bytes and shows that every character of the text exists in
    // Shift-JIS.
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
        // The position (-1, -1) is what Windows passes when the menu is asked for with the
        // keyboard. The fixture opens the real menu and picks the queued line, and all of this is
        // over when SendMessageW returns.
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
    // Starts as true so that the test also fails when no box is shown at all.
    bool otherEnabledWhileShown = true;
    // Replaces the fixture's recorder, so boxes_ stays empty here. The other window's state is
    // taken inside the call, the only time at which it should be disabled.
    app_->MessageBoxFunction = [&](HWND owner, const std::wstring&, const std::wstring&, UINT) {
        otherEnabledWhileShown = IsWindowEnabled(other) != FALSE;
        SetActiveWindow(owner);  // as a real box does when it closes
        return IDOK;
    };
    Form().pomAbout->Click();
    EXPECT_FALSE(otherEnabledWhileShown);
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_TRUE(IsWindowEnabled(Form().Handle()));
    // The replacement has just activated the owner, so this holds only if the program itself hands
    // the activation back afterwards.
    EXPECT_EQ(GetActiveWindow(), other);
    DestroyWindow(other);
}

TEST_F(AboutHelpTest, UsageOpensTheContentsOfTheHelpFileBesideTheProgram) {
    CreateForm();
    ShowForm();
    // With another current directory a bare file name would lead to the wrong folder.
    const CurrentDirectoryElsewhere elsewhere;
    // If the temporary folder were the program's own, the path check below would prove nothing.
    ASSERT_NE(CurrentDirectory(), ProgramFolder());
    Form().mnuUsage->Click();
    ASSERT_EQ(helpRequests_.size(), 1u);
    EXPECT_EQ(helpRequests_[0].file, ProgramFolder() + L"Grinlet.hlp");
    EXPECT_EQ(helpRequests_[0].command, static_cast<UINT>(HELP_CONTENTS));
    // Fixes the number that the viewer receives, apart from the name of the constant.
    EXPECT_EQ(helpRequests_[0].command, 3u);
    EXPECT_EQ(helpRequests_[0].data, 0u);
    EXPECT_EQ(helpRequests_[0].owner, Form().Handle());
    // The fixture set the bare name "Grinlet.hlp"; the command leaves the full path in the
    // property.
    EXPECT_EQ(app_->HelpFile, ProgramFolder() + L"Grinlet.hlp");
}

TEST_F(AboutHelpTest, UsageRebuildsThePathOnEveryCall) {
    CreateForm();
    ShowForm();
    for (int call = 0; call < 2; ++call) {
        // Declared inside the loop, so each call starts from the original directory and leaves it
        // again.
        const CurrentDirectoryElsewhere elsewhere;
        // Spoiled before each call: a path built once and kept would show up in the second
        // request.
        app_->HelpFile = L"Somewhere\\else.hlp";
        Form().mnuUsage->Click();
    }
    ASSERT_EQ(helpRequests_.size(), 2u);
    for (const HelpRequest& request : helpRequests_) EXPECT_EQ(request.file, ProgramFolder() + L"Grinlet.hlp");
}

TEST_F(AboutHelpTest, AMissingHelpFileIsLeftToTheViewer) {
    CreateForm();
    ShowForm();
    // A help file beside the test program would make this a different case, so its absence is
    // checked first.
    ASSERT_EQ(GetFileAttributesW((ProgramFolder() + L"Grinlet.hlp").c_str()), INVALID_FILE_ATTRIBUTES);
    int requests = 0;
    // Takes the place of the fixture's recorder, so the calls are counted here and not in
    // helpRequests_.
    app_->WinHelpFunction = [&](HWND, const std::wstring&, UINT, ULONG_PTR) {
        ++requests;
        return FALSE;  // the viewer could not open it
    };
    menuChoices_.push_back(L"使い方(&U)");
    SendMessageW(Form().Handle(), WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(requests, 1);
    // The program adds no error box of its own, unlike for the help page on Windows 10.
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
        // How many help requests the key should cause: 1 for F1, 0 for the others.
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
        // The key data of a real press: repeat count 1 in the low word and the scan code from bit
        // 16 on. For F1, scan code 0x3B, that is 0x003B0001. The release also sets bits 30 and 31
        // (key was down, key goes up), which gives 0xC03B0001.
        const UINT scan = MapVirtualKeyW(static_cast<UINT>(c.key), MAPVK_VK_TO_VSC);
        // Posted, not sent, so that the key passes through the application's message loop as a
        // typed one does; a sent message would go straight to the window procedure.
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

TEST_F(AboutHelpTest, WindowsBefore10OpenTheHelpViewerAndWindows10AndLaterOrWithoutOneTheHelpPage) {
    // The page is there in every case, so a case that opens the viewer does so by choice and not
    // for want of a page.
    const TemporaryFile page(ProgramFolder() + L"Grinlet.html", "<!DOCTYPE html>");
    struct Case {
        const char* name;
        TWindowsVersion windows;
        bool page;
        // Only the row for a system without a viewer gives this value; the others take the
        // default.
        bool viewer = true;  // the system has a help viewer
    } cases[] = {
        {"Windows 7", {6, 1}, false},
        {"Windows 8.1", {6, 3}, false},
        {"Windows 8.1 without the help viewer", {6, 3}, true, false},
        {"Windows 10 and 11", {10, 0}, true},
        {"a later major version", {11, 0}, true},
    };
    CreateForm();
    ShowForm();
    const CurrentDirectoryElsewhere elsewhere;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The version and the viewer change while the form lives, so the command has to look at
        // both on each call. With {6, 3} the viewer is used if there is one and the page if not;
        // with {10, 0} the page is used although a viewer is set.
        windows_ = c.windows;
        app_->HelpViewer = c.viewer ? L"C:\\Windows\\winhlp32.exe" : L"";
        helpRequests_.clear();
        shellRequests_.clear();
        Form().mnuUsage->Click();
        if (c.page) {
            ASSERT_EQ(shellRequests_.size(), 1u);
            EXPECT_EQ(shellRequests_[0].document, ProgramFolder() + L"Grinlet.html");
            EXPECT_EQ(shellRequests_[0].owner, Form().Handle());
            // Exactly one of the two ways is taken: the other list has to stay empty.
            EXPECT_TRUE(helpRequests_.empty());
        } else {
            ASSERT_EQ(helpRequests_.size(), 1u);
            EXPECT_EQ(helpRequests_[0].file, ProgramFolder() + L"Grinlet.hlp");
            EXPECT_EQ(helpRequests_[0].command, static_cast<UINT>(HELP_CONTENTS));
            EXPECT_TRUE(shellRequests_.empty());
        }
        EXPECT_TRUE(boxes_.empty());
    }
}

TEST_F(AboutHelpTest, F1OnWindows10OpensTheHelpPage) {
    // Needed before the key is pressed, since a page that is not there leads to an error box
    // instead of a shell request.
    const TemporaryFile page(ProgramFolder() + L"Grinlet.html", "<!DOCTYPE html>");
    windows_ = {10, 0};
    CreateForm();
    ShowForm();
    SetFocus(Form().LView->Handle());
    const UINT scan = MapVirtualKeyW(VK_F1, MAPVK_VK_TO_VSC);
    // Pressed in the list, which has the focus, and handled through the message loop by the Pump
    // below.
    PostMessageW(Form().LView->Handle(), WM_KEYDOWN, VK_F1, 1 | (scan << 16));
    PostMessageW(Form().LView->Handle(), WM_KEYUP, VK_F1, 1 | (scan << 16) | (3u << 30));
    Pump();
    ASSERT_EQ(shellRequests_.size(), 1u);
    EXPECT_EQ(shellRequests_[0].document, ProgramFolder() + L"Grinlet.html");
    EXPECT_TRUE(helpRequests_.empty());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(AboutHelpTest, OnWindows10AMissingOrUnopenableHelpPageShowsTheErrorBoxNamingIt) {
    windows_ = {10, 0};
    const std::wstring path = ProgramFolder() + L"Grinlet.html";
    struct Case {
        const char* name;
        bool fileThere;
        bool shellOpens;
        // Both messages name the full path, but differ in whether the file was not found or could
        // not be opened.
        std::wstring message;
        // Without the file the shell is not asked at all, so the first row expects 0 and its
        // shellOpens value plays no part.
        size_t shellRequests;
    } cases[] = {
        {"no file", false, true, L"ファイル " + path + L" が見つかりません.", 0},
        {"the shell cannot open it", true, false, L"ファイル " + path + L" を開けません.", 1},
    };
    CreateForm();
    ShowForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        size_t shellRequests = 0;
        // Set again in each round, because it refers to that round's case and counter.
        app_->ShellOpenFunction = [&](HWND, const std::wstring&) {
            ++shellRequests;
            return c.shellOpens;
        };
        // Holds the file only in the case that wants one, and deletes it at the end of the round.
        std::unique_ptr<TemporaryFile> page;
        if (c.fileThere) page = std::make_unique<TemporaryFile>(path, "<!DOCTYPE html>");
        ASSERT_EQ(GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES, c.fileThere);
        menuChoices_.push_back(L"使い方(&U)");
        SendMessageW(Form().Handle(), WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(shellRequests, c.shellRequests);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, c.message);
        EXPECT_EQ(boxes_[0].caption, L"Grinlet");
        EXPECT_EQ(boxes_[0].flags, static_cast<UINT>(MB_OK | MB_ICONSTOP));
        EXPECT_TRUE(helpRequests_.empty());
        EXPECT_FALSE(app_->Terminated());
    }
}

// What a program that takes ANSI paths reads: the file's bytes through CreateFileA, "<cannot open>" when it cannot.
std::string ReadThroughAnsi(const std::wstring& path) {
    // The path goes in without the long-path prefix and in the ANSI code page, the same limits
    // that an ANSI program has.
    const HANDLE file = CreateFileA(AnsiFromWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<cannot open>";
    // Enough for the short texts these tests write; a longer file would be cut at 256 bytes.
    char buffer[256] = {};
    DWORD read = 0;
    ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
    CloseHandle(file);
    return std::string(buffer, read);
}

// A plain TEST: the function works on a path alone and needs no application or window.
TEST(PathForAnsiProgram, GivesAPathThatAnAnsiProgramOpensFromAnyFolder) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"grinlet-paths\\";
    // Each folder holds a help file whose bytes name the folder.
    const std::wstring longName(60, L'x');
    struct Case {
        const char* name;
        std::wstring folder;
        // Only the plain path is compared as a whole. For the others the replacement name depends
        // on the system, so they are judged by what the name has to achieve.
        bool unchanged;
    } cases[] = {
        {"plain", root + L"plain\\", true},
        {"Cafe with an accent", root + L"Caf\u00e9\\", false},
        {"Korean", root + L"\ud55c\uae00\ud3f4\ub354\\", false},
        {"longer than MAX_PATH", root + longName + L"1\\" + longName + L"2\\" + longName + L"3\\" + longName + L"4\\",
         false},
    };
    // CreateDirectoryW makes only the last folder of a path, so the root has to come before the
    // folders under it. If it exists already, the call fails and nothing is lost.
    CreateDirectoryW(root.c_str(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made piece by piece, in the form that takes long paths.
        for (size_t end = root.size(); (end = c.folder.find(L'\\', end + 1)) != std::wstring::npos;)
            CreateDirectoryW((L"\\\\?\\" + c.folder.substr(0, end)).c_str(), nullptr);
        const std::wstring file = c.folder + L"Grinlet.hlp";
        // The prefix lifts the MAX_PATH limit for making the file. The function under test gets
        // the path without it, as the program would have it.
        const TemporaryFile help(L"\\\\?\\" + file, c.name);
        if (std::string(c.name) == "longer than MAX_PATH") {
            // Four names of 61 letters with a backslash each are 248 characters, "grinlet-paths\"
            // adds 14 and the file name 11: 273, even before the temporary folder is counted.
            ASSERT_GT(file.size(), 260u);
        }
        const std::wstring given = PathForAnsiProgram(file);
        if (c.unchanged) {
            EXPECT_EQ(given, file);
        }
        // Strictly less, because MAX_PATH (260) includes the terminating NUL.
        EXPECT_LT(given.size(), static_cast<size_t>(MAX_PATH));
        EXPECT_EQ(WideFromAnsi(AnsiFromWide(given)), given) << "the name survives the ANSI code page";
        // The file holds the name of its case, so reading it back shows that the new path leads to
        // this very file and not merely to one that opens.
        EXPECT_EQ(ReadThroughAnsi(given), c.name);
    }
}

TEST_F(AboutHelpTest, TheShellGetsTheWholeNameOrUnderMaxPathTheShortOne) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring longName(70, L'y');
    const std::wstring cafe = std::wstring(temp) + L"Caf\u00e9-page\\";
    // Each part is 71 letters and a backslash, so the four make 288 characters and the folder
    // alone is past MAX_PATH.
    const std::wstring deep = std::wstring(temp) + longName + L"1\\" + longName + L"2\\" + longName + L"3\\" + longName + L"4\\";
    // Steps from backslash to backslash and makes each folder after its parent. The search starts
    // behind the temporary folder, which exists already.
    for (size_t end = std::wstring(temp).size(); (end = deep.find(L'\\', end + 1)) != std::wstring::npos;)
        CreateDirectoryW((L"\\\\?\\" + deep.substr(0, end)).c_str(), nullptr);
    CreateDirectoryW(cafe.c_str(), nullptr);
    windows_ = {10, 0};
    CreateForm();
    ShowForm();
    struct Case {
        const char* name;
        std::wstring folder;
        bool whole;
    } cases[] = {
        {"Cafe with an accent", cafe, true},
        {"longer than MAX_PATH", deep, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shellRequests_.clear();
        const TemporaryFile page(L"\\\\?\\" + c.folder + L"Grinlet.html", c.name);
        // Called directly, because the usage command would look in the program's folder and not in
        // these.
        app_->OpenDocument(c.folder + L"Grinlet.html");
        ASSERT_EQ(shellRequests_.size(), 1u);
        const std::wstring& given = shellRequests_[0].document;
        if (c.whole) {
            // The shell takes wide characters, so an accent is no reason to shorten the name,
            // unlike for the ANSI help viewer.
            EXPECT_EQ(given, c.folder + L"Grinlet.html");
        } else {
            EXPECT_GT(c.folder.size(), static_cast<size_t>(MAX_PATH));
            EXPECT_LT(given.size(), static_cast<size_t>(MAX_PATH));
            // The last 13 characters are the backslash and the 12 of "Grinlet.html". A short form
            // of the file name itself would end in a three-letter extension; only the folders may
            // be shortened.
            EXPECT_EQ(given.substr(given.size() - 13), L"\\Grinlet.html") << "the shell chooses by the extension";
        }
        // The same file: its bytes, read through the name the shell got.
        const HANDLE file = CreateFileW(given.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        char bytes[64] = {};
        DWORD read = 0;
        ReadFile(file, bytes, sizeof(bytes), &read, nullptr);
        CloseHandle(file);
        // The page's content is the name of its case, which ties the name the shell got to the
        // file made above.
        EXPECT_EQ(std::string(bytes, read), c.name);
        EXPECT_TRUE(boxes_.empty());
    }
}

TEST_F(AboutHelpTest, TheHelpViewerGetsAPathItsAnsiCodePageHolds) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"\ud55c\uae00\ud3f4\ub354-viewer\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const TemporaryFile help(folder + L"Grinlet.hlp", "help");
    CreateForm();
    ShowForm();
    // Set by hand and followed by HelpCommand itself, since the usage command would put the
    // program's folder back into the property.
    app_->HelpFile = help.path();
    EXPECT_TRUE(app_->HelpCommand(HELP_CONTENTS, 0));
    ASSERT_EQ(helpRequests_.size(), 1u);
    // Holds where the ANSI code page has no Korean letters, which is the situation this test is
    // about.
    EXPECT_NE(helpRequests_[0].file, help.path());
    // The changed name still has to open the same file for a program that takes ANSI paths.
    EXPECT_EQ(ReadThroughAnsi(helpRequests_[0].file), "help");
    // The replacement is made for the viewer's call only; the property keeps the real name.
    EXPECT_EQ(app_->HelpFile, help.path());
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
