// The dots per inch a window is drawn at, and the sizes designed at 96 DPI scaled to it, the way a
// form's design data is scaled. A form owns its DPI and gives it to each of its controls.
#pragma once

#include <windows.h>

class TDpi {
public:
    static constexpr int Design = USER_DEFAULT_SCREEN_DPI;  // the DPI every design size is given at

    constexpr TDpi() = default;
    constexpr explicit TDpi(int value) : value_(value > 0 ? value : Design) {}

    int Value() const { return value_; }
    // A design size (at 96 DPI) at this DPI, rounded to the nearest pixel.
    int Scale(int designPixels) const { return MulDiv(designPixels, value_, Design); }
    bool operator==(const TDpi&) const = default;

private:
    int value_ = Design;
};

// The message a per-monitor aware window gets when it moves to a monitor of another DPI.
inline constexpr UINT kDpiChangedMessage = 0x02E0;  // WM_DPICHANGED

// The DPI of the monitor a window is on where the system tells it per window (Windows 10), else the
// screen's (one DPI for the whole desktop).
TDpi WindowDpi(HWND window);
TDpi ScreenDpi();
// The DPI of the monitor at a point on the screen (or the nearest one) where the system tells it per monitor
// (Windows 8.1), else the screen's: what a menu opened there is drawn at.
TDpi MonitorDpi(POINT point);
// Whether the calling thread is aware of each monitor's DPI in the second way (Windows 10 1703 and later), the one
// way in which the system draws a menu's text at the DPI of the monitor it opens on.
bool ThreadScalesMenusPerMonitor();
// A system metric (an icon size, say) at a DPI; at the screen's DPI where the system knows no other.
int SystemMetric(int index, TDpi dpi);
// The status bar's font as the system chooses it at a DPI; false where the system knows only the screen's.
bool StatusFontAt(TDpi dpi, LOGFONTW& font);
// In WM_NCCREATE: a per-monitor aware window of the first version also has its caption and frame drawn
// at its monitor's DPI, where the system can (Windows 10 1607; later versions do it by themselves).
void ScaleNonClientArea(HWND window);
