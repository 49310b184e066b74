// A second start of the program while it runs: it hands over to the running copy and ends, making nothing.
#include "TrayFixture.h"

#include "platform/Files.h"
#include "platform/SingleInstance.h"

#include <atomic>
#include <functional>
#include <string>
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

// The box of this process titled "Grinlet", seen from another thread as a person sees it: its texts read, and OK
// pressed. Records when it came, from the watch's start.
class BoxWatch {
public:
    BoxWatch() : start_(GetTickCount()) { thread_ = CreateThread(nullptr, 0, Watch, this, 0, nullptr); }
    ~BoxWatch() {
        stop_ = true;
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

    // The box's texts, each on a line of its own ("<no box>" while none came), and when it came.
    std::wstring Texts() {
        WaitForSingleObject(thread_, 0);
        return seen_ ? texts_ : L"<no box>";
    }
    DWORD CameAfter() const { return cameAfter_; }

private:
    static BOOL CALLBACK AddText(HWND child, LPARAM self) {
        wchar_t text[256] = {};
        GetWindowTextW(child, text, 256);
        if (text[0]) static_cast<BoxWatch*>(reinterpret_cast<void*>(self))->texts_ += std::wstring(text) + L"\n";
        return TRUE;
    }
    static DWORD WINAPI Watch(void* self) {
        auto& watch = *static_cast<BoxWatch*>(self);
        while (!watch.stop_) {
            for (HWND box = nullptr; (box = FindWindowExW(nullptr, box, L"#32770", L"Grinlet"));) {
                DWORD process = 0;
                GetWindowThreadProcessId(box, &process);
                if (process != GetCurrentProcessId() || !IsWindowVisible(box)) continue;
                watch.cameAfter_ = GetTickCount() - watch.start_;
                EnumChildWindows(box, AddText, reinterpret_cast<LPARAM>(self));
                watch.seen_ = true;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return 0;
            }
            Sleep(50);
        }
        return 0;
    }

    const DWORD start_;
    HANDLE thread_ = nullptr;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> seen_ = false;
    std::wstring texts_;
    DWORD cameAfter_ = 0;
};

// A program that is not Grinlet holding its name, with a window of Grinlet's class that answers as Grinlet does:
// rundll32.exe running the test's own DLL (second_start_standin.cpp).
class StandIn {
public:
    StandIn() : name_("grinlet-standin-" + std::to_string(GetCurrentProcessId())) {
        held_ = CreateEventA(nullptr, TRUE, FALSE, (name_ + ".held").c_str());
        release_ = CreateEventA(nullptr, TRUE, FALSE, (name_ + ".release").c_str());
        std::wstring command = L"rundll32.exe \"" + PathBesideProgram(L"second_start_standin.dll") + L"\",Hold " +
                               std::wstring(name_.begin(), name_.end());
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_))
            CloseHandle(process_.hThread);
        else
            process_.hProcess = nullptr;
    }
    ~StandIn() {
        SetEvent(release_);
        if (process_.hProcess) {
            WaitForSingleObject(process_.hProcess, 30000);
            CloseHandle(process_.hProcess);
        }
        CloseHandle(held_);
        CloseHandle(release_);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // Whether it holds the name and has its window, within 30 s (a cold start of rundll32 under emulation).
    bool Held() const {
        const HANDLE waits[] = {held_, process_.hProcess};
        return process_.hProcess && WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
    }

private:
    std::string name_;
    HANDLE held_;
    HANDLE release_;
    PROCESS_INFORMATION process_{};
};

// What the second start says when nothing answers as the running Grinlet: the box's text and its OK button.
const std::wstring kNotAnswering = L"OK\n起動中の Grinlet が応答しません.\n";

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

// The running copy holds the name but no window answers: the second start keeps asking for the whole wait of 10 s,
// then says so in its box, and writes nothing.
TEST(SecondStartTest, NoAnswerWithinTheWaitShowsTheBoxOnlyAfterIt) {
    RunningCopy running(L"Grinlet", TGrinletForm::WindowClass);
    ASSERT_TRUE(running.WasFirst());
    const auto placement = FileAsWritten(PathBesideProgram(L"Grinlet.ini"));
    BoxWatch watch;
    EXPECT_EQ(wWinMain(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOWNORMAL), 0);
    EXPECT_EQ(watch.Texts(), kNotAnswering);
    EXPECT_GE(watch.CameAfter(), 9900u) << "gave up before the wait of 10 s";
    // Then the box, which takes a second or two to make under emulation.
    EXPECT_LT(watch.CameAfter(), 15000u) << "waited far longer than 10 s";
    EXPECT_EQ(FileAsWritten(PathBesideProgram(L"Grinlet.ini")), placement) << "the second start wrote the placement";
    EXPECT_EQ(Application, nullptr);
}

// A window of Grinlet's class that answers as Grinlet does, in a program that is not Grinlet: not the running copy.
TEST(SecondStartTest, AWindowOfItsClassInAnotherProgramIsNotTheRunningCopy) {
    StandIn standIn;
    ASSERT_TRUE(standIn.Held()) << "the stand-in did not hold the name";
    const auto placement = FileAsWritten(PathBesideProgram(L"Grinlet.ini"));
    BoxWatch watch;
    EXPECT_EQ(wWinMain(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOWNORMAL), 0);
    EXPECT_EQ(watch.Texts(), kNotAnswering) << "the stand-in's answer was taken for the running Grinlet's";
    EXPECT_EQ(FileAsWritten(PathBesideProgram(L"Grinlet.ini")), placement) << "the second start wrote the placement";
}

// A running copy that is still starting: its window comes late, or answers late (its window shown only later).
class LateCopy {
public:
    LateCopy(DWORD windowAfter, DWORD answerAfter) : windowAfter_(windowAfter), answerAfter_(answerAfter) {
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        WaitForSingleObject(started_, INFINITE);
    }
    ~LateCopy() {
        SetEvent(end_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        CloseHandle(started_);
        CloseHandle(end_);
    }
    LateCopy(const LateCopy&) = delete;
    LateCopy& operator=(const LateCopy&) = delete;

    static constexpr wchar_t kName[] = L"GrinletLateTest";
    static constexpr wchar_t kWindowClass[] = L"GrinletLateTestWindow";
    int Requests() const { return requests_; }

private:
    static LRESULT CALLBACK Answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != TSingleInstance::ShowRequestMessage()) return DefWindowProcW(window, message, wParam, lParam);
        auto& copy = *reinterpret_cast<LateCopy*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        ++copy.requests_;
        return GetTickCount() - copy.start_ >= copy.answerAfter_ ? TSingleInstance::kShown : 0;
    }
    static DWORD WINAPI Run(void* self) {
        auto& copy = *static_cast<LateCopy*>(self);
        TSingleInstance guard(kName, kWindowClass);
        copy.start_ = GetTickCount();
        SetEvent(copy.started_);
        HWND window = nullptr;
        while (MsgWaitForMultipleObjects(1, &copy.end_, FALSE, 20, QS_ALLINPUT) != WAIT_OBJECT_0) {
            if (!window && GetTickCount() - copy.start_ >= copy.windowAfter_) {
                WNDCLASSW windowClass{};
                windowClass.lpfnWndProc = Answer;
                windowClass.hInstance = GetModuleHandleW(nullptr);
                windowClass.lpszClassName = kWindowClass;
                RegisterClassW(&windowClass);  // once for the program: a later copy finds it there
                window = CreateWindowExW(0, kWindowClass, L"late", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                         windowClass.hInstance, nullptr);
                SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&copy));
            }
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        }
        if (window) DestroyWindow(window);
        return 0;
    }

    const DWORD windowAfter_;
    const DWORD answerAfter_;
    DWORD start_ = 0;
    std::atomic<int> requests_ = 0;
    HANDLE started_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE end_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread_ = nullptr;
};

// A second start while the first is still starting keeps trying, and hands over once the first answers.
TEST(SingleInstanceTest, LaterStartKeepsTryingUntilTheRunningCopyAnswersLate) {
    const struct Case {
        const char* state;
        DWORD windowAfter;
        DWORD answerAfter;
    } cases[] = {{"its window made after 3 s", 3000, 0}, {"its window there, answering only after 3 s", 0, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        LateCopy running(c.windowAfter, c.answerAfter);
        TSingleInstance later(LateCopy::kName, LateCopy::kWindowClass);
        ASSERT_FALSE(later.IsFirst());
        const DWORD start = GetTickCount();
        EXPECT_TRUE(later.HandOver()) << "gave up on a copy that answers after 3 s";
        const DWORD took = GetTickCount() - start;
        EXPECT_GE(took, 2900u);
        EXPECT_LT(took, 10000u);
        EXPECT_FALSE(later.IsFirst()) << "took the name of a copy still running";
        if (c.answerAfter) EXPECT_GT(running.Requests(), 1) << "asked once, not until the copy answered";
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
