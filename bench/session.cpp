// Runs Grinlet and the same-work floor side by side through one quiet session: shown and idle, then hidden in
// the tray and idle, then the tray menu opened from the icon many times, taking turns. Watches from outside.
//   session.exe GRINLET.exe WORK.exe IDLE_SECONDS MENU_RUNS
// Prints "phase NAME" at each point where the Linux side reads the processes' CPU time and memory (it waits for
// nothing: the programs are idle then), "messages NAME COUNT" (calls into Grinlet's window procedures so far, from
// an instrumented build; -1 otherwise), "menu PROGRAM MS" per opening and "median-menu PROGRAM MS", and
// "error ..." when something went wrong.
#include "Handles.h"
#include "Instrument.h"
#include "Measure.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::wstring& what) {
    std::wprintf(L"error %ls (%lu)\n", what.c_str(), GetLastError());
    std::fflush(stdout);
    std::exit(1);
}

LONGLONG Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double Milliseconds(LONGLONG ticks) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// One program under watch: its process, its main window and the window its tray icon reports to.
class Program {
public:
    Program(const std::wstring& path, const wchar_t* windowClass, const wchar_t* trayClass)
        : name_(path.substr(path.find_last_of(L"\\/") + 1)) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION created{};
        std::wstring commandLine = L"\"" + path + L"\"";
        if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &created))
            Fail(L"cannot start " + path);
        process_.reset(created.hProcess);
        CloseHandle(created.hThread);
        processId_ = created.dwProcessId;
        WaitForInputIdle(process_.get(), 20000);
        for (int i = 0; i < 2000 && !(window_ && IsWindowVisible(window_) && FullyPainted(window_)); ++i) {
            window_ = FindProcessWindow(processId_, windowClass);
            Sleep(10);
        }
        if (!window_) Fail(name_ + L" showed no window");
        tray_ = trayClass ? FindProcessWindow(processId_, trayClass) : window_;
        if (!tray_) Fail(name_ + L" has no tray icon window");
    }
    ~Program() {
        if (counters_) UnmapViewOfFile(counters_);
        PostMessageW(window_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0) {
            std::wprintf(L"error %ls did not close\n", name_.c_str());
            TerminateProcess(process_.get(), 1);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::wstring& Name() const { return name_; }

    // Calls into the program's window procedures so far; -1 unless it is an instrumented build.
    long Messages() {
        if (!counters_) {
            const UniqueKernelObject mapping(
                OpenFileMappingW(FILE_MAP_READ, FALSE, instrument::BlockName(processId_).c_str()));
            if (mapping)
                counters_ = static_cast<const instrument::Block*>(
                    MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(instrument::Block)));
        }
        return counters_ ? counters_->messages : -1;
    }

    void Minimize() { PostMessageW(window_, WM_SYSCOMMAND, SC_MINIMIZE, 0); }

    // Waits until the program has handled everything sent and posted to it so far.
    void Settle() {
        DWORD_PTR ignored;
        SendMessageTimeoutW(tray_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
    }

    // From the icon's left-press notification to the menu it opens, fully painted; closes the menu again.
    double TimeTrayMenu() {
        const LONGLONG start = Now();
        PostTrayNotification(tray_, WM_LBUTTONDOWN);
        double elapsed = -1;
        for (const LONGLONG deadline = start + static_cast<LONGLONG>(10000 / Milliseconds(1)); Now() < deadline;) {
            const HWND menu = OpenMenu();
            if (menu && FullyPainted(menu)) {
                elapsed = Milliseconds(Now() - start);
                break;
            }
            Sleep(1);
        }
        PostMessageW(window_, WM_CANCELMODE, 0, 0);
        for (int i = 0; i < 5000 && OpenMenu(); ++i) Sleep(1);
        PostTrayNotification(tray_, WM_LBUTTONUP);
        Settle();
        return elapsed;
    }

private:
    HWND OpenMenu() const {
        for (HWND menu = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); menu;
             menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(menu, &owner);
            if (owner == processId_ && IsWindowVisible(menu)) return menu;
        }
        return nullptr;
    }

    std::wstring name_;
    UniqueKernelObject process_;
    DWORD processId_ = 0;
    HWND window_ = nullptr;
    HWND tray_ = nullptr;
    const instrument::Block* counters_ = nullptr;
};

void Phase(const wchar_t* name, Program& grinlet) {
    std::wprintf(L"phase %ls\nmessages %ls %ld\n", name, name, grinlet.Messages());
    std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5) {
        std::fwprintf(stderr, L"usage: session GRINLET.exe WORK.exe IDLE_SECONDS MENU_RUNS\n");
        return 2;
    }
    const DWORD idleMs = static_cast<DWORD>(std::max(1, _wtoi(argv[3]))) * 1000;
    const int menuRuns = std::max(1, _wtoi(argv[4]));
    Program grinlet(argv[1], L"TGrinletForm", L"TTrayIconWindow");
    Program work(argv[2], L"GrinletBenchWork", nullptr);
    Program* const programs[] = {&work, &grinlet};

    // Whatever start-up left behind (posted messages, a late repaint) is done before the quiet begins.
    Sleep(2000);
    Phase(L"shown-begin", grinlet);
    Sleep(idleMs);
    Phase(L"shown-end", grinlet);

    for (Program* program : programs) program->Minimize();
    for (Program* program : programs) program->Settle();
    Sleep(2000);
    Phase(L"hidden-begin", grinlet);
    Sleep(idleMs);
    Phase(L"hidden-end", grinlet);

    // One opening of each first, not counted: whatever a first menu loads once.
    std::vector<double> times[2];
    for (Program* program : programs) program->TimeTrayMenu();
    for (int run = 0; run < menuRuns; ++run)
        for (size_t p = 0; p < 2; ++p) {
            Sleep(100);
            const double ms = programs[p]->TimeTrayMenu();
            times[p].push_back(ms);
            std::wprintf(L"menu %ls %.1f\n", programs[p]->Name().c_str(), ms);
        }
    for (size_t p = 0; p < 2; ++p)
        std::wprintf(L"median-menu %ls %.1f\n", programs[p]->Name().c_str(), Median(times[p]));
    for (Program* program : programs) program->Settle();
    Sleep(1000);
    Phase(L"end", grinlet);
    Sleep(1000);  // both programs stay until the Linux side has read them
    return 0;
}
