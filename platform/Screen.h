// The monitors' work areas: where a window can be placed so that the user can reach it.
#pragma once

#include <windows.h>

// The rectangle itself when it touches some monitor's work area; otherwise the same size moved
// just onto the work area of the nearest monitor.
RECT ReachableRect(const RECT& rect);
