// The monitors' work areas: keeping a window where the user can reach it.
#include "Screen.h"

#include <algorithm>

namespace {

RECT WorkAreaOf(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(monitor, &info);
    return info.rcWork;
}

struct WorkAreaSearch {
    RECT rect;
    bool touches;
};

BOOL CALLBACK CheckWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto& search = *reinterpret_cast<WorkAreaSearch*>(data);
    const RECT work = WorkAreaOf(monitor);
    RECT common;
    search.touches = IntersectRect(&common, &search.rect, &work) != FALSE;
    return !search.touches;  // stop at the first one touched
}

bool TouchesAnyWorkArea(const RECT& rect) {
    WorkAreaSearch search{rect, false};
    EnumDisplayMonitors(nullptr, nullptr, CheckWorkArea, reinterpret_cast<LPARAM>(&search));
    return search.touches;
}

// Where an edge goes so that [start, start + size) lies within [low, high), or starts at low when it cannot.
LONG MovedWithin(LONG start, LONG size, LONG low, LONG high) { return std::max(low, std::min(start, high - size)); }

}  // namespace

RECT ReachableRect(const RECT& rect) {
    if (TouchesAnyWorkArea(rect)) return rect;
    const RECT work = WorkAreaOf(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST));
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    const LONG left = MovedWithin(rect.left, width, work.left, work.right);
    const LONG top = MovedWithin(rect.top, height, work.top, work.bottom);
    return {left, top, left + width, top + height};
}
