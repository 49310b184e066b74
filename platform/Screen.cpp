// The monitors' work areas: keeping a window where the user can reach it.
#include "Screen.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info))
        reinterpret_cast<std::vector<TMonitorArea>*>(list)->push_back({info.rcMonitor, info.rcWork});
    return TRUE;
}

std::int64_t OverlapArea(const RECT& a, const RECT& b) {
    RECT common;
    if (!IntersectRect(&common, &a, &b)) return 0;
    return std::int64_t{common.right - common.left} * (common.bottom - common.top);
}

// How far apart two rectangles that do not overlap are, squared.
std::int64_t SquaredGap(const RECT& a, const RECT& b) {
    const std::int64_t across = std::max({0L, b.left - a.right, a.left - b.right});
    const std::int64_t down = std::max({0L, b.top - a.bottom, a.top - b.bottom});
    return across * across + down * down;
}

// As the system's MonitorFromRect chooses the nearest monitor.
const TMonitorArea& NearestMonitor(const RECT& rect, const std::vector<TMonitorArea>& monitors) {
    const TMonitorArea* nearest = &monitors.front();
    std::int64_t largestOverlap = 0, smallestGap = std::numeric_limits<std::int64_t>::max();
    for (const TMonitorArea& candidate : monitors) {
        const std::int64_t overlap = OverlapArea(rect, candidate.monitor);
        const std::int64_t gap = overlap ? 0 : SquaredGap(rect, candidate.monitor);
        if (overlap > largestOverlap || (largestOverlap == 0 && overlap == 0 && gap < smallestGap)) {
            nearest = &candidate;
            largestOverlap = overlap;
            smallestGap = gap;
        }
    }
    return *nearest;
}

// Where an edge goes so that [start, start + size) lies within [low, high), or starts at low when it cannot.
LONG MovedWithin(LONG start, LONG size, LONG low, LONG high) { return std::max(low, std::min(start, high - size)); }

}  // namespace

std::function<std::vector<TMonitorArea>()> MonitorsFunction = [] {
    std::vector<TMonitorArea> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
};

RECT ReachableRect(const RECT& rect) {
    const std::vector<TMonitorArea> monitors = MonitorsFunction();
    const auto touches = [&rect](const TMonitorArea& monitor) { return OverlapArea(rect, monitor.work) > 0; };
    if (monitors.empty() || std::any_of(monitors.begin(), monitors.end(), touches)) return rect;
    const RECT work = NearestMonitor(rect, monitors).work;
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    const LONG left = MovedWithin(rect.left, width, work.left, work.right);
    const LONG top = MovedWithin(rect.top, height, work.top, work.bottom);
    return {left, top, left + width, top + height};
}
