// The DPI a window or a monitor is drawn at, from the newest source the system has.
#include "Dpi.h"

#include "SystemFunction.h"

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
using SystemParametersInfoForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetThreadDpiAwarenessContextFunction = HANDLE(WINAPI*)();
using AreDpiAwarenessContextsEqualFunction = BOOL(WINAPI*)(HANDLE, HANDLE);
// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, which the Windows 7 headers do not know.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI: the scaling the user chose for the monitor

// Each caller keeps the result in a static, so the name is looked up once per process, and tests
// it for null before calling, because older systems do not export these functions.
template <class Function>
Function User32Function(const char* name) {
    return SystemFunction<Function>(L"user32.dll", name);
}

}  // namespace

TDpi WindowDpi(HWND window) {
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    // GetDpiForWindow returns 0 for a handle that is no window; that case, like a null window or a
    // system without the function, falls through to the screen's DPI.
    if (getDpiForWindow && window)
        if (const UINT dpi = getDpiForWindow(window)) return TDpi(static_cast<int>(dpi));
    return ScreenDpi();
}

TDpi ScreenDpi() {
    // Read once: a process keeps the DPI the desktop had when it started.
    static const TDpi screenDpi = [] {
        const HDC screen = GetDC(nullptr);
        // Without a screen DC the default TDpi, 96, stands, so callers get a usable scale and
        // never a zero.
        if (!screen) return TDpi();
        const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        return TDpi(dpi);
    }();
    return screenDpi;
}

TDpi MonitorDpi(POINT point) {
    static const auto getDpiForMonitor = LoadedSystemFunction<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    // MONITOR_DEFAULTTONEAREST gives a monitor even for a point outside all of them. The system
    // reports the same value in x and y, so x alone is used.
    if (getDpiForMonitor &&
        SUCCEEDED(getDpiForMonitor(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x, &y)))
        return TDpi(static_cast<int>(x));
    return ScreenDpi();
}

bool ThreadScalesMenusPerMonitor() {
    static const auto getContext = User32Function<GetThreadDpiAwarenessContextFunction>("GetThreadDpiAwarenessContext");
    static const auto equal = User32Function<AreDpiAwarenessContextsEqualFunction>("AreDpiAwarenessContextsEqual");
    // Context handles are opaque and may differ in value while meaning the same awareness, so they
    // are compared by the system's function and not with ==. If either function is absent the
    // answer is false.
    return getContext && equal && equal(getContext(), kPerMonitorAwareV2);
}

int SystemMetric(int index, TDpi dpi) {
    static const auto getSystemMetricsForDpi = User32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
    // The result is already in pixels for the given DPI and must not be scaled again. The fallback
    // below ignores dpi.
    if (getSystemMetricsForDpi) return getSystemMetricsForDpi(index, static_cast<UINT>(dpi.Value()));
    return GetSystemMetrics(index);
}

bool StatusFontAt(TDpi dpi, LOGFONTW& font) {
    static const auto systemParametersInfoForDpi =
        User32Function<SystemParametersInfoForDpiFunction>("SystemParametersInfoForDpi");
    if (!systemParametersInfoForDpi) return false;
    NONCLIENTMETRICSW metrics{};
    // The system checks cbSize to learn which version of the structure it is given, so it is set
    // before the call.
    metrics.cbSize = sizeof(metrics);
    // On failure font is left untouched, so the caller may fill it beforehand or choose another
    // when this returns false.
    if (!systemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                    static_cast<UINT>(dpi.Value())))
        return false;
    font = metrics.lfStatusFont;
    return true;
}

void ScaleNonClientArea(HWND window) {
    static const auto enableNonClientDpiScaling =
        User32Function<EnableNonClientDpiScalingFunction>("EnableNonClientDpiScaling");
    if (enableNonClientDpiScaling) enableNonClientDpiScaling(window);
}
