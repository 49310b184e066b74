// Test helper, run under wine: prints the monitors as the system reports them to a program, one line each, the
// primary first: "LEFT TOP RIGHT BOTTOM work LEFT TOP RIGHT BOTTOM", followed by " primary" for the primary monitor.
// Exit code 1 when the system lists no monitor.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

BOOL CALLBACK AddLine(HMONITOR monitor, HDC, LPRECT, LPARAM lines) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    char line[160];
    const RECT &whole = info.rcMonitor, &work = info.rcWork;
    std::snprintf(line, sizeof(line), "%ld %ld %ld %ld work %ld %ld %ld %ld%s", whole.left, whole.top, whole.right,
                  whole.bottom, work.left, work.top, work.right, work.bottom,
                  (info.dwFlags & MONITORINFOF_PRIMARY) ? " primary" : "");
    auto& list = *reinterpret_cast<std::vector<std::string>*>(lines);
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        list.insert(list.begin(), line);
    else
        list.push_back(line);
    return TRUE;
}

}  // namespace

int wmain() {
    std::vector<std::string> lines;
    EnumDisplayMonitors(nullptr, nullptr, AddLine, reinterpret_cast<LPARAM>(&lines));
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    return lines.empty() ? 1 : 0;
}
