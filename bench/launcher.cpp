// Times the start of window programs, taking turns: from process creation to the first paint of the main
// window and to the idle message loop. Watches from outside, so the programs run exactly as shipped.
//   launcher.exe RUNS PROGRAM.exe [PROGRAM.exe...]
// Prints one line per run ("run NAME PAINT_MS IDLE_MS SELF_MS") and one per program ("median NAME PAINT_MS IDLE_MS").
// A program built with the benchmark's instrumentation also reports its start-up marks: "mark NAME MS LABEL" per
// run and "median-mark NAME MS LABEL" per program, in milliseconds from process creation.
#include "Handles.h"
#include "Instrument.h"
#include "Measure.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

double Milliseconds(LONGLONG ticks) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

LONGLONG Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

struct Search {
    DWORD processId;
    HWND window = nullptr;
};

// The process's visible top-level window, if it has one yet.
HWND VisibleWindowOf(DWORD processId) {
    Search search{processId};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != search.processId || !IsWindowVisible(window)) return TRUE;
            search.window = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.window;
}

struct IdleWatch {
    HANDLE process;
    LONGLONG idleAt = 0;
};

DWORD WINAPI WaitForIdle(void* data) {
    auto& watch = *static_cast<IdleWatch*>(data);
    if (WaitForInputIdle(watch.process, 20000) == 0) watch.idleAt = Now();
    return 0;
}

struct Timing {
    double paintMs = -1;
    double idleMs = -1;
    double selfReportedPaintMs = -1;  // the floor's own figure, from inside the process
    std::vector<std::pair<std::string, double>> marks;  // an instrumented program's start-up marks
};

// The start-up marks of an instrumented program, in milliseconds from `start`; none from any other program.
std::vector<std::pair<std::string, double>> MarksOf(DWORD processId, LONGLONG start) {
    std::vector<std::pair<std::string, double>> marks;
    const UniqueKernelObject mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, instrument::BlockName(processId).c_str()));
    if (!mapping) return marks;
    const auto* block =
        static_cast<const instrument::Block*>(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(instrument::Block)));
    if (!block) return marks;
    const LONG count = std::min<LONG>(LONG{block->markCount}, instrument::kMaxMarks);
    for (LONG i = 0; i < count; ++i)
        marks.emplace_back(std::string(block->marks[i].label, strnlen(block->marks[i].label, sizeof(block->marks[i].label))),
                           Milliseconds(block->marks[i].counter - start));
    UnmapViewOfFile(block);
    return marks;
}

std::wstring BaseName(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

Timing TimeOneStart(const std::wstring& program) {
    Timing timing;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION created{};
    const LONGLONG start = Now();
    // The start stamp goes on the command line: the floor reports its own first paint against it; Grinlet ignores it.
    std::wstring commandLine = L"\"" + program + L"\" " + std::to_wstring(start);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &created)) {
        std::fwprintf(stderr, L"launcher: cannot start %ls (error %lu)\n", program.c_str(), GetLastError());
        std::exit(2);
    }
    const UniqueKernelObject process(created.hProcess), thread(created.hThread);
    IdleWatch idle{created.hProcess};
    const UniqueKernelObject idleThread(CreateThread(nullptr, 0, WaitForIdle, &idle, 0, nullptr));

    HWND window = nullptr;
    const LONGLONG deadline = start + static_cast<LONGLONG>(20000 / Milliseconds(1));
    while (Now() < deadline) {
        window = VisibleWindowOf(created.dwProcessId);
        if (window && FullyPainted(window)) {
            timing.paintMs = Milliseconds(Now() - start);
            break;
        }
        if (WaitForSingleObject(created.hProcess, 0) == WAIT_OBJECT_0) break;
        Sleep(1);
    }
    WaitForSingleObject(idleThread.get(), 20000);
    if (idle.idleAt) timing.idleMs = Milliseconds(idle.idleAt - start);
    timing.marks = MarksOf(created.dwProcessId, start);

    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(created.hProcess, 10000) != WAIT_OBJECT_0) {
        std::fwprintf(stderr, L"launcher: %ls did not close; ended it\n", program.c_str());
        TerminateProcess(created.hProcess, 1);
        WaitForSingleObject(created.hProcess, 5000);
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(created.hProcess, &exitCode);
    if (BaseName(program).rfind(L"floor", 0) == 0 && exitCode > 1) timing.selfReportedPaintMs = exitCode / 1000.0;
    return timing;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fwprintf(stderr, L"usage: launcher RUNS PROGRAM.exe [PROGRAM.exe...]\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    std::vector<std::wstring> programs(argv + 2, argv + argc);
    std::vector<std::vector<Timing>> timings(programs.size());
    // One start of each first, not counted: it loads the files and libraries into the cache for all that follow.
    for (const std::wstring& program : programs) TimeOneStart(program);
    for (int run = 0; run < runs; ++run) {
        for (size_t p = 0; p < programs.size(); ++p) {
            const Timing timing = TimeOneStart(programs[p]);
            timings[p].push_back(timing);
            std::wprintf(L"run %ls %.1f %.1f %.1f\n", BaseName(programs[p]).c_str(), timing.paintMs, timing.idleMs,
                         timing.selfReportedPaintMs);
            for (const auto& [label, ms] : timing.marks)
                std::wprintf(L"mark %ls %.1f %hs\n", BaseName(programs[p]).c_str(), ms, label.c_str());
            std::fflush(stdout);
            Sleep(100);
        }
    }
    for (size_t p = 0; p < programs.size(); ++p) {
        std::vector<double> paint, idle, self;
        for (const Timing& timing : timings[p]) {
            paint.push_back(timing.paintMs);
            idle.push_back(timing.idleMs);
            self.push_back(timing.selfReportedPaintMs);
        }
        std::wprintf(L"median %ls %.1f %.1f %.1f\n", BaseName(programs[p]).c_str(), Median(paint), Median(idle),
                     Median(self));
        // Marks in the order of the first run that has them; each a median over the runs.
        std::vector<std::string> labels;
        std::map<std::string, std::vector<double>> byLabel;
        for (const Timing& timing : timings[p])
            for (const auto& [label, ms] : timing.marks) {
                if (!byLabel.count(label)) labels.push_back(label);
                byLabel[label].push_back(ms);
            }
        for (const std::string& label : labels)
            std::wprintf(L"median-mark %ls %.1f %hs\n", BaseName(programs[p]).c_str(), Median(byLabel[label]),
                         label.c_str());
    }
    return 0;
}
