// The monitors' work areas: where a window can be placed so that the user can reach it.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

// A monitor as the system describes it: its rectangle on the desk, and its work area, the rectangle less the taskbar
// and whatever else is docked at its edges.
struct TMonitorArea {
    RECT monitor;
    RECT work;
};

// The monitors, as the system lists them; replaceable so that tests can make a desk of several monitors side by side,
// which Wine cannot show.
extern std::function<std::vector<TMonitorArea>()> MonitorsFunction;

// The rectangle itself when it touches some monitor's work area; otherwise the same size moved just onto the work
// area of the nearest monitor: the one it overlaps most, or, overlapping none, the one closest to it.
RECT ReachableRect(const RECT& rect);
