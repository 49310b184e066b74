// The window placement file on disk: first run, hand-edited files, what a run writes, saves that
// fail without harming the old file, windows that no screen shows, and where the file lives.
#include "GrinletFixture.h"

#include "Placement.h"
#include "platform/Files.h"
#include "platform/Screen.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace settings {
// GoogleTest finds PrintTo through the namespace of its argument, so it has to stand in settings
// beside Placement. Without it a failed comparison would show the bytes of the structure and not
// its four numbers.
void PrintTo(const Placement& p, std::ostream* out) {
    *out << "(" << p.left << ", " << p.top << ", " << p.width << ", " << p.height << ")";
}
}  // namespace settings

namespace {

using settings::Placement;

std::wstring IniPath() { return PathBesideProgram(L"Grinlet.ini"); }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A read-only file cannot be deleted, so the attribute is cleared first. A file that is not there
// is no error: neither result is looked at.
void RemoveFile(const std::wstring& path) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

// Returns nothing because the ASSERT macros need a void function. A failure here is reported, but
// it ends only this helper and the calling test goes on.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

std::string ReadBytes(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Told apart from an empty file, which gives an empty string. A file that exists but cannot be
    // opened gives this too.
    if (file == INVALID_HANDLE_VALUE) return "<none>";
    std::string bytes(1 << 16, '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

// The files beside the placement file whose names begin with its own: the save's temporary files, were any left.
std::vector<std::wstring> LeftBeside() {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((IniPath() + L".*").c_str(), &found);
    // A search that finds nothing comes back as an invalid handle, so this is the ordinary result
    // when the folder holds no such file.
    if (search == INVALID_HANDLE_VALUE) return names;
    do
        if (std::wstring(found.cFileName) != L"Grinlet.ini") names.push_back(found.cFileName);  // ".*" matches none
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

RECT WorkArea() {
    RECT work;
    // This is the work area of the primary monitor alone, in screen coordinates and without the
    // taskbar.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// The values differ from the bounds that the failing saves try to write (50, 60, 130, 310), so
// these bytes on disk afterwards show that the old file was kept.
constexpr char kWrittenByAnEarlierRun[] =
    "// Grinlet Init File  (Grinlet.ini)\r\n\r\nLeft=15\r\nTop=25\r\nWidth=140\r\nHeight=320\r\n";

// Each test drives a whole run: put a file beside the program, create the form, which reads it,
// perhaps move the window, and end it, which saves. Because the save happens when app_ is
// destroyed, a test has to call Shutdown before it looks at the file or at the boxes a failed save
// shows. The one exception is the end of a session, which saves at once.
class PlacementTest : public GrinletFixture {
protected:
    void SetUp() override {
        GrinletFixture::SetUp();
        // Clears what an interrupted run may have left, which the first form created would
        // otherwise read.
        RemoveFiles();
    }

    void TearDown() override {
        // The order matters. Destroying a form that is still open saves its placement, and a
        // replaced write function may refer to variables of a test body that has already returned,
        // so the real one goes back first. The files are removed after that save, as it may write
        // them again.
        WriteFileFunction = savedWrite_;
        app_.reset();
        RemoveFiles();
        GrinletFixture::TearDown();
    }

    static void RemoveFiles() {
        RemoveFile(IniPath());
        // LeftBeside gives bare names, so the folder has to be put before each of them.
        for (const std::wstring& name : LeftBeside()) RemoveFile(ExtractFilePath(IniPath()) + name);
    }

    Placement Bounds() { return {Form().Left(), Form().Top(), Form().Width(), Form().Height()}; }

    // Ends the program's window the way shutdown does, which saves the placement.
    void Shutdown() {
        app_.reset();
        // The window is gone with app_, so the global pointer to it must not be used any more.
        // CreateForm starts the next run.
        GrinletForm = nullptr;
    }

    // Starts with this file beside the program and returns where the window was put.
    Placement StartWith(const std::string& file) {
        // The file has to be there before the form is created, since that is when it is read. Any
        // earlier one is overwritten, so the loops can call this again after a Shutdown that has
        // just saved.
        WriteBytes(IniPath(), file);
        CreateForm();
        return Bounds();
    }

    ShownBox OnlyBox() {
        EXPECT_EQ(boxes_.size(), 1u);
        // A failed EXPECT does not stop the function, so the empty case still needs an answer of
        // its own: front() on an empty vector is undefined.
        return boxes_.empty() ? ShownBox{} : boxes_.front();
    }

    // Taken when the fixture is constructed, before a test body can replace the function.
    decltype(WriteFileFunction) savedWrite_ = WriteFileFunction;
};

TEST_F(PlacementTest, FirstRunWithoutFileOpensAtTopLeftWithDefaultSize) {
    CreateForm();
    EXPECT_EQ(Bounds(), (Placement{0, 0, 120, 300}));
    ShowForm();
    // Checked a second time because showing the window must not move or resize it.
    EXPECT_EQ(Bounds(), (Placement{0, 0, 120, 300}));
    EXPECT_TRUE(boxes_.empty());
}

// Each value falls back by itself to its default of 0, 0, 120 or 300, and a bad line does not
// spoil the others. In the second case only the width survives: " Left" and "Top " are not the
// names looked for, and "250 " is not a number. $C8 is hexadecimal, 12 * 16 + 8 = 200.
TEST_F(PlacementTest, HandEditedFilesAreReadByTheFileRules) {
    const struct {
        const char* what;
        std::string file;
        Placement expected;
    } cases[] = {
        {"names in lower case", "left=10\r\ntop=20\r\nwidth=200\r\nheight=250\r\n", {10, 20, 200, 250}},
        {"blank before the name or the = stops a match; after the = it is fine; at the end it is not",
         " Left=10\r\nTop =20\r\nWidth= 200\r\nHeight=250 \r\n", {0, 0, 200, 300}},
        {"a width that is no number", "Left=30\r\nTop=40\r\nWidth=abc\r\nHeight=310\r\n", {30, 40, 120, 310}},
        {"only Top=50", "Top=50", {0, 50, 120, 300}},
        {"the first of two lines counts", "Left=10\r\nTop=5\r\nLeft=99\r\nTop=6\r\nWidth=$C8\r\n", {10, 5, 200, 300}},
        {"lone LF line ends", "// Grinlet Init File  (Grinlet.ini)\n\nLeft=11\nTop=22\nWidth=133\nHeight=244\n",
         {11, 22, 133, 244}},
        {"partly off the left of the screen", "Left=-40\r\nTop=60\r\nWidth=150\r\nHeight=330\r\n", {-40, 60, 150, 330}},
        {"an empty file", "", {0, 0, 120, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StartWith(c.file), c.expected);
        Shutdown();
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PlacementTest, ARunWritesTheSixLinesAndTheNextRunOpensThere) {
    // The note and the Colour line are there to be lost: a save writes the whole file anew and
    // carries nothing over from the old one except through the window's bounds.
    StartWith("# my own notes\r\nLeft=15\r\nTop=25\r\nWidth=140\r\nHeight=320\r\nColour=red\r\n");
    ShowForm();
    Form().SetBounds(-40, 60, 150, 330);
    Shutdown();
    EXPECT_EQ(ReadBytes(IniPath()),
              "// Grinlet Init File  (Grinlet.ini)\r\n\r\nLeft=-40\r\nTop=60\r\nWidth=150\r\nHeight=330\r\n");
    EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
    EXPECT_TRUE(boxes_.empty());

    CreateForm();
    EXPECT_EQ(Bounds(), (Placement{-40, 60, 150, 330}));
}

TEST_F(PlacementTest, ASaveThatCannotReplaceTheFileReportsItAndKeepsTheOldOne) {
    const std::wstring expected = L"ファイル " + IniPath() + L" を作成できません.";
    const struct {
        const char* what;
        bool readOnly;
        bool lockedByAnotherProgram;
    } cases[] = {{"read-only file", true, false}, {"file held open by another program", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Boxes add up over the rounds, and OnlyBox expects exactly one.
        boxes_.clear();
        WriteBytes(IniPath(), kWrittenByAnEarlierRun);
        if (c.readOnly) SetFileAttributesW(IniPath().c_str(), FILE_ATTRIBUTE_READONLY);
        HANDLE lock = INVALID_HANDLE_VALUE;
        if (c.lockedByAnotherProgram) {
            // A share mode of 0 keeps everyone else from opening the file, for reading as well,
            // for as long as this handle is open.
            lock = CreateFileW(IniPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        }
        CreateForm();
        ShowForm();
        Form().SetBounds(50, 60, 130, 310);
        Shutdown();
        if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);

        const ShownBox box = OnlyBox();
        EXPECT_EQ(box.text, expected);
        EXPECT_EQ(box.caption, L"Grinlet");
        EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK | MB_ICONSTOP));
        EXPECT_EQ(ReadBytes(IniPath()), kWrittenByAnEarlierRun);
        EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
        // Also takes off the read-only attribute, without which the next round could not write its
        // own file.
        RemoveFile(IniPath());
    }
}

TEST_F(PlacementTest, AWriteThatFailsPartWayReportsItAndKeepsTheOldFile) {
    WriteBytes(IniPath(), kWrittenByAnEarlierRun);
    CreateForm();
    ShowForm();
    Form().SetBounds(50, 60, 130, 310);
    int attempts = 0;
    // Stands in for the system's write. It puts ten real bytes in the file and then reports
    // failure, so the save is left with a file begun but not finished, which it has to remove. The
    // error code is set last, since the real WriteFile may change it.
    WriteFileFunction = [&](HANDLE file, const void* data, DWORD, DWORD* written) {
        ++attempts;
        WriteFile(file, data, 10, written, nullptr);  // the disk fills up after ten bytes
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    };
    Shutdown();
    // One call only: a write that failed is not tried again.
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(OnlyBox().text, L"ストリームへの書き込みエラー.");
    EXPECT_EQ(ReadBytes(IniPath()), kWrittenByAnEarlierRun);
    EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
}

// A placement file holds some 90 bytes: one larger than the limit is no placement file, and is read as none
// (without a byte of it read), whatever its first lines say.
TEST_F(PlacementTest, AFileUpToTheLimitIsReadAndALargerOneIsReadAsNone) {
    const std::string lines = "Left=77\r\nTop=88\r\n";
    const struct {
        const char* what;
        std::size_t size;
        Placement expected;
    } cases[] = {
        {"exactly the limit", settings::kLargestFile, {77, 88, 120, 300}},
        {"one byte more", settings::kLargestFile + 1, {0, 0, 120, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The two lines take 17 bytes, and the rest is one long line of x that matches no name. At
        // the limit the position is therefore read while width and height stay at their defaults;
        // one byte more and the position falls back as well.
        EXPECT_EQ(StartWith(lines + std::string(c.size - lines.size(), 'x')), c.expected);
        Shutdown();
    }
    EXPECT_TRUE(boxes_.empty());
}

// Someone put a link or a file of their own under the name that the save's temporary file takes first: the save
// takes another name, writes through nothing and leaves what was there as it was.
TEST_F(PlacementTest, TheSaveWritesThroughNothingPlantedUnderItsTemporaryName) {
    const std::wstring planted = PendingFileName(IniPath(), 0);
    // Cuts off the folder, as LeftBeside lists bare names.
    const std::wstring plantedName = planted.substr(ExtractFilePath(planted).size());
    // The name does not begin with that of the placement file, so LeftBeside does not list it.
    const std::wstring target = ExtractFilePath(IniPath()) + L"planted-link-target.txt";
    const struct {
        const char* what;
        bool link;
    } cases[] = {{"a hard link to another file", true}, {"a file of someone else's", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(target, "not yours");
        // A hard link is a second name for the same file, so anything written through the planted
        // name would show up in the target. The target has to exist before it can be linked.
        if (c.link)
            ASSERT_TRUE(CreateHardLinkW(planted.c_str(), target.c_str(), nullptr));
        else
            WriteBytes(planted, "not yours");
        CreateForm();
        ShowForm();
        Form().SetBounds(50, 60, 130, 310);
        Shutdown();
        EXPECT_TRUE(boxes_.empty());
        EXPECT_EQ(ReadBytes(IniPath()),
                  "// Grinlet Init File  (Grinlet.ini)\r\n\r\nLeft=50\r\nTop=60\r\nWidth=130\r\nHeight=310\r\n");
        EXPECT_EQ(ReadBytes(target), "not yours");
        EXPECT_EQ(ReadBytes(planted), "not yours");
        EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{plantedName});
        // Deleting one name of a hard link leaves the file under the other, so both have to go. A
        // planted name left over would also still be tied to the target in the next round, where
        // it is meant to be a file by itself.
        RemoveFile(planted);
        RemoveFile(target);
    }
}

// The save tries sixteen temporary names, each taken by someone else, before it gives up: with all sixteen taken it
// reports that it cannot write the file and keeps the old one; with only the last one free it takes that one.
TEST_F(PlacementTest, TheSaveTriesSixteenTemporaryNamesAndGivesUpOnlyWhenEveryOneIsTaken) {
    constexpr int kNames = 16;
    const struct {
        const char* what;
        int free;  // the name left free; none when past the last
        bool saved;
    } cases[] = {{"every name taken", kNames, false}, {"only the last name free", kNames - 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.clear();
        WriteBytes(IniPath(), kWrittenByAnEarlierRun);
        std::vector<std::wstring> planted;
        for (int name = 0; name < kNames; ++name) {
            // The names are numbered 0 to 15. With free at 16 nothing is skipped and all sixteen
            // are planted; with 15 only the last stays free.
            if (name == c.free) continue;
            const std::wstring path = PendingFileName(IniPath(), name);
            WriteBytes(path, "not yours");
            planted.push_back(path.substr(ExtractFilePath(path).size()));
        }
        CreateForm();
        ShowForm();
        Form().SetBounds(50, 60, 130, 310);
        Shutdown();

        if (c.saved) {
            EXPECT_TRUE(boxes_.empty());
            EXPECT_EQ(ReadBytes(IniPath()),
                      "// Grinlet Init File  (Grinlet.ini)\r\n\r\nLeft=50\r\nTop=60\r\nWidth=130\r\nHeight=310\r\n");
        } else {
            const ShownBox box = OnlyBox();
            EXPECT_EQ(box.text, L"ファイル " + IniPath() + L" を作成できません.");
            EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK | MB_ICONSTOP));
            EXPECT_EQ(ReadBytes(IniPath()), kWrittenByAnEarlierRun);
        }
        for (const std::wstring& name : planted) EXPECT_EQ(ReadBytes(ExtractFilePath(IniPath()) + name), "not yours");
        std::vector<std::wstring> left = LeftBeside();
        // The search gives the names in the file system's order, not in the order of planting, so
        // both lists are sorted before they are compared.
        std::sort(left.begin(), left.end());
        std::sort(planted.begin(), planted.end());
        EXPECT_EQ(left, planted) << "a temporary file was left beside the placement file, or a planted one went";
        // The planted files go too, since their names begin with that of the placement file. The
        // next round needs its free name to be really free.
        RemoveFiles();
    }
}

// Each direction is corrected by itself: the window too far right keeps its top of 100. With a
// work area ending at 1920, a width of 150 puts the left edge at 1770. A single column still
// showing is enough to leave the window where it is.
TEST_F(PlacementTest, AWindowNoScreenShowsComesBackOntoTheScreenWithItsSize) {
    const RECT work = WorkArea();
    const struct {
        const char* what;
        std::string file;
        Placement expected;
    } cases[] = {
        {"far right and below", "Left=5000\r\nTop=5000\r\nWidth=150\r\nHeight=330\r\n",
         {work.right - 150, work.bottom - 330, 150, 330}},
        {"far left and above", "Left=-3000\r\nTop=-2000\r\nWidth=150\r\nHeight=330\r\n", {work.left, work.top, 150, 330}},
        {"only too far right", "Left=4000\r\nTop=100\r\nWidth=150\r\nHeight=330\r\n", {work.right - 150, 100, 150, 330}},
        {"partly off the left edge stays", "Left=-40\r\nTop=100\r\nWidth=150\r\nHeight=330\r\n", {-40, 100, 150, 330}},
        {"all but one column off the right stays", "Left=" + std::to_string(work.right - 1) + "\r\nTop=100\r\n",
         {work.right - 1, 100, 120, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StartWith(c.file), c.expected);
        Shutdown();
    }
}

// A desk of two monitors, which Wine cannot show: a placement off every screen comes back onto the work area of the
// monitor nearest to it, clear of that monitor's taskbar; one that lies only under a taskbar comes out from under it.
TEST_F(PlacementTest, AWindowNoScreenShowsComesBackOntoTheNearestMonitorsWorkArea) {
    // The primary monitor, 1920 x 1080 with a taskbar of 40 pixels at its foot; a second one of 1280 x 1024 to its
    // left, 200 pixels higher, with a taskbar of 30 pixels along its top.
    const TMonitorArea primary{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
    // The first rectangle is the whole monitor, the second its work area. The strip between them,
    // from -200 to -170, is the taskbar: a window from -600 to -180 reaches 20 rows into this
    // monitor but none of its work area, so it is moved down to -170.
    const TMonitorArea left{{-1280, -200, 0, 824}, {-1280, -170, 0, 824}};
    const auto savedMonitors = MonitorsFunction;
    // The lambda refers to local variables, so the function must be put back before the test
    // returns. The checks in the loop are EXPECTs, which do not leave early.
    MonitorsFunction = [&] { return std::vector<TMonitorArea>{primary, left}; };
    // The two cases below the left monitor show that distance decides, not direction. The window
    // at -700 is 676 pixels under the left monitor and about 692 from the primary's corner (550
    // across, 420 down), so it goes left. The one at -200 is about 423 from the primary (50
    // across, 420 down), so it goes there, and its left edge moves to 0.
    const struct {
        const char* what;
        std::string file;
        Placement expected;
    } cases[] = {
        {"far right and below: the primary, above its taskbar", "Left=5000\r\nTop=5000\r\nWidth=150\r\nHeight=330\r\n",
         {1920 - 150, 1040 - 330, 150, 330}},
        {"far left: the left monitor", "Left=-5000\r\nTop=100\r\nWidth=150\r\nHeight=330\r\n", {-1280, 100, 150, 330}},
        {"far left and above: the left monitor, below its taskbar", "Left=-3000\r\nTop=-2000\r\nWidth=150\r\nHeight=330\r\n",
         {-1280, -170, 150, 330}},
        {"below the left monitor, nearer to it than to the primary",
         "Left=-700\r\nTop=1500\r\nWidth=150\r\nHeight=330\r\n", {-700, 824 - 330, 150, 330}},
        {"below the left monitor, nearer to the primary", "Left=-200\r\nTop=1500\r\nWidth=150\r\nHeight=330\r\n",
         {0, 1040 - 330, 150, 330}},
        {"under the primary's taskbar only", "Left=100\r\nTop=1045\r\nWidth=150\r\nHeight=330\r\n",
         {100, 1040 - 330, 150, 330}},
        {"above the left monitor's taskbar, in its monitor only", "Left=-900\r\nTop=-600\r\nWidth=150\r\nHeight=420\r\n",
         {-900, -170, 150, 420}},
        {"on the left monitor stays", "Left=-1200\r\nTop=300\r\nWidth=150\r\nHeight=330\r\n", {-1200, 300, 150, 330}},
        {"across both monitors stays", "Left=-60\r\nTop=100\r\nWidth=150\r\nHeight=330\r\n", {-60, 100, 150, 330}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StartWith(c.file), c.expected);
        Shutdown();
    }
    MonitorsFunction = savedMonitors;
}

// The system's own list, on the test display: its one monitor, whose work area the system reports.
TEST_F(PlacementTest, TheMonitorsAreTheSystemsOwn) {
    const std::vector<TMonitorArea> monitors = MonitorsFunction();
    ASSERT_EQ(monitors.size(), static_cast<size_t>(GetSystemMetrics(SM_CMONITORS)));
    const RECT work = WorkArea();
    // The work area the system reports is the primary monitor's, so this also asks that the
    // primary comes first in the list. Its top-left corner is the origin of the screen
    // coordinates, hence the 0, 0 below.
    EXPECT_TRUE(EqualRect(&monitors.front().work, &work));
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    EXPECT_TRUE(EqualRect(&monitors.front().monitor, &screen));
}

TEST_F(PlacementTest, TheFileIsBesideTheProgramWhateverTheCurrentDirectory) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring elsewhere = std::wstring(temp) + L"grinlet-placement-cwd\\";
    CreateDirectoryW(elsewhere.c_str(), nullptr);
    // The decoy's 77 differs from the 33 and 44 beside the program, so a read from the wrong
    // folder shows in the window's position, and a save to the wrong folder shows in the decoy's
    // bytes.
    const std::string decoy = "Left=77\r\nTop=77\r\n";
    WriteBytes(elsewhere + L"Grinlet.ini", decoy);
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(elsewhere.c_str()));

    EXPECT_EQ(StartWith("Left=33\r\nTop=44\r\n"), (Placement{33, 44, 120, 300}));
    Shutdown();
    const std::string besideProgram = ReadBytes(IniPath());
    const std::string inCurrentDirectory = ReadBytes(elsewhere + L"Grinlet.ini");

    // The process has to leave the directory before it can be removed. Both files were read before
    // this, and are compared only after the clean-up.
    SetCurrentDirectoryW(saved);
    RemoveFile(elsewhere + L"Grinlet.ini");
    RemoveDirectoryW(elsewhere.c_str());
    EXPECT_EQ(besideProgram, "// Grinlet Init File  (Grinlet.ini)\r\n\r\nLeft=33\r\nTop=44\r\nWidth=120\r\nHeight=300\r\n");
    EXPECT_EQ(inCurrentDirectory, decoy);
}

TEST_F(PlacementTest, AMaximisedWindowIsSavedMaximisedAndReopensNormalThere) {
    StartWith("Left=50\r\nTop=60\r\nWidth=130\r\nHeight=310\r\n");
    ShowWindow(Form().Handle(), SW_SHOWMAXIMIZED);
    Pump();
    ASSERT_TRUE(IsZoomed(Form().Handle()));
    RECT maximised;
    GetWindowRect(Form().Handle(), &maximised);
    // The check on the saved values means something only if maximising really made the window
    // wider than the 130 it started with.
    ASSERT_GT(maximised.right - maximised.left, 130);
    Shutdown();

    const Placement saved = settings::ReadPlacement(settings::SplitLines(ReadBytes(IniPath())));
    EXPECT_EQ(saved, (Placement{maximised.left, maximised.top, maximised.right - maximised.left,
                                maximised.bottom - maximised.top}));
    CreateForm();
    ShowForm();
    // The file holds four numbers and no word of the window's state, so the next run opens an
    // ordinary window that has the size of the maximised one.
    EXPECT_FALSE(IsZoomed(Form().Handle()));
    EXPECT_EQ(Bounds(), saved);
}

// Windows parks a minimised window far off the screen, so its present rectangle is of no use for
// the next run. The save has to write the rectangle the window would be restored to, and do so
// whether or not the window is also hidden.
TEST_F(PlacementTest, AMinimisedWindowIsSavedWithItsRestoredRectangle) {
    const struct {
        const char* what;
        bool hiddenInTray;
    } cases[] = {{"minimised", false}, {"minimised and hidden in the notification area", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CreateForm();
        ShowForm();
        Form().SetBounds(50, 60, 130, 310);
        app_->Minimize();
        if (c.hiddenInTray) Form().Hide();
        Pump();
        ASSERT_TRUE(IsIconic(Form().Handle()));
        Shutdown();
        EXPECT_EQ(ReadBytes(IniPath()),
                  "// Grinlet Init File  (Grinlet.ini)\r\n\r\nLeft=50\r\nTop=60\r\nWidth=130\r\nHeight=310\r\n");
        RemoveFile(IniPath());
    }
}

}  // namespace

namespace {

TEST_F(PlacementTest, TheSessionEndingSavesAtOnceAndEndsTheLoop) {
    CreateForm();
    ShowForm();
    Form().SetBounds(70, 80, 125, 305);
    // TRUE agrees to the session's end. Another program may still refuse, so nothing is saved at
    // this point.
    EXPECT_EQ(SendMessageW(Form().Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(ReadBytes(IniPath()), "<none>");  // asking is not ending
    // TRUE in wParam says that the session is really ending; with FALSE the message would report
    // that the end was called off.
    SendMessageW(Form().Handle(), WM_ENDSESSION, TRUE, 0);
    // The system may end the process from here on: the file must already hold the placement.
    EXPECT_EQ(ReadBytes(IniPath()),
              "// Grinlet Init File  (Grinlet.ini)\r\n\r\nLeft=70\r\nTop=80\r\nWidth=125\r\nHeight=305\r\n");
    Pump();
    EXPECT_TRUE(app_->Terminated());
    EXPECT_TRUE(boxes_.empty());
}

}  // namespace
