// A second start of the program while it runs: it hands over to the running copy and ends, making nothing.
#include "TrayFixture.h"

#include "platform/Files.h"
#include "platform/SingleInstance.h"

#include <functional>
#include <utility>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int);  // the program's entry point, linked in

namespace {

// A file's bytes and the time it was last written, to see that nobody wrote it.
std::pair<std::string, ULONGLONG> FileAsWritten(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes)) return {"<no file>", 0};
    const ULONGLONG written =
        (ULONGLONG{attributes.ftLastWriteTime.dwHighDateTime} << 32) | attributes.ftLastWriteTime.dwLowDateTime;
    return {LoadFileBytes(path), written};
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
