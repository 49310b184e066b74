// The same-work floor: a plain Win32 program, no framework, that does at start what a user sees Grinlet do
// (a 120 x 300 window in Grinlet's font, a small-icon list of the 23 emoticons with both picture sets from
// Grinlet's own resource files, a simple status bar, a notification-area icon with its tooltip), so that the
// benchmark can tell what those parts cost under Wine from what Grinlet's own code adds. Like Grinlet it is
// per-monitor DPI aware (the same manifest) and does that work at the screen's DPI: sizes scaled from 96 DPI,
// the small pictures drawn for that size, the window's small icon at the size the system asks for.
// Beyond closing it reacts only to what the benchmark drives: a left press on its icon opens the menu Grinlet's
// icon opens (the greyed title, a separator and the 23 emoticons, each with its picture at the size of the list's,
// a bitmap of its own that the menu draws itself), against which Grinlet's tray menu is timed, and minimising hides
// it in the tray.
// bench/run.sh also builds it with the instrumentation (workmarks.exe), for the same start-up marks as Grinlet's.
// Variant switch (BENCH_VARIANTS, docs/benchmarks.md): WORK_VARIANT_READ_ONLY_AFTER_SHOW creates the list with label
// editing and takes it away once the window is shown, with the list's drawing off and one redraw after.
#include "Catalogue.h"
#include "ResourceIds.h"
#include "Instrument.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kTrayMessage = WM_APP + 1;  // the same callback message as Grinlet's icon
constexpr UINT kIconId = 1;
constexpr int kStatusBarHeight = 19;  // at 96 DPI, as all the sizes here
#ifdef WORK_VARIANT_READ_ONLY_AFTER_SHOW
constexpr DWORD kEditLabels = LVS_EDITLABELS;
#else
constexpr DWORD kEditLabels = 0;
#endif

int ScreenDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

HICON SmallIcon(HINSTANCE instance) {
    return static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                         GetSystemMetrics(SM_CYSMICON), 0));
}

HIMAGELIST PictureSet(HINSTANCE instance, int size, const wchar_t* colour, const wchar_t* mask) {
    const HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR24 | (mask ? ILC_MASK : 0), 0, 4);
    const auto load = [&](const wchar_t* name) {
        return static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    };
    const HBITMAP colourBitmap = load(colour);
    const HBITMAP maskBitmap = mask ? load(mask) : nullptr;
    ImageList_Add(list, colourBitmap, maskBitmap);
    DeleteObject(colourBitmap);
    if (maskBitmap) DeleteObject(maskBitmap);
    return list;
}

BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    return format;
}

// The pictures of a strip (colours, and a mask whose set bits are transparent) as one bitmap each, in the menu's
// colour where transparent: a bitmap that a menu copies as it is, the plainest picture an item can have.
std::vector<HBITMAP> PictureBitmaps(HINSTANCE instance, int size, const wchar_t* colour, const wchar_t* mask) {
    const auto pixelsOf = [&](const wchar_t* name, int& width) {
        const HBITMAP strip = static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        BITMAP shape{};
        GetObjectW(strip, sizeof(shape), &shape);
        width = shape.bmWidth;
        BITMAPINFO format = TopDown32(shape.bmWidth, size);
        std::vector<DWORD> pixels(static_cast<size_t>(shape.bmWidth) * size);
        const HDC screen = GetDC(nullptr);
        GetDIBits(screen, strip, 0, size, pixels.data(), &format, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        DeleteObject(strip);
        return pixels;
    };
    int width = 0, maskWidth = 0;
    const std::vector<DWORD> colours = pixelsOf(colour, width);
    const std::vector<DWORD> transparent = pixelsOf(mask, maskWidth);
    const COLORREF menu = GetSysColor(COLOR_MENU);
    const DWORD background = 0xFF000000 | (GetRValue(menu) << 16) | (GetGValue(menu) << 8) | GetBValue(menu);
    std::vector<HBITMAP> bitmaps;
    for (int left = 0; left + size <= width; left += size) {
        BITMAPINFO format = TopDown32(size, size);
        void* bits = nullptr;
        const HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* out = static_cast<DWORD*>(bits);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const size_t at = static_cast<size_t>(y) * width + left + x;
                out[y * size + x] = (transparent[at] & 0xFFFFFF) ? background : (colours[at] & 0xFFFFFF) | 0xFF000000;
            }
        bitmaps.push_back(bitmap);
    }
    return bitmaps;
}

// Grinlet's tray menu, made the plainest way: each emoticon's line holds its caption and its picture's bitmap.
void ShowTrayMenu(HWND window, const std::vector<HBITMAP>& pictures) {
    const HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, L"Grinlet");
    AppendMenuW(menu, MF_SEPARATOR | MF_GRAYED, 0, nullptr);
    for (const catalogue::Emoticon& entry : catalogue::Emoticons) {
        std::wstring caption(entry.caption.begin(), entry.caption.end());
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_ID | MIIM_STRING | MIIM_BITMAP;
        item.wID = static_cast<UINT>(entry.imageIndex + 1);
        item.dwTypeData = caption.data();
        item.hbmpItem = pictures.at(entry.imageIndex);
        InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &item);
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    SetForegroundWindow(window);
    TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, cursor.x,
                     cursor.y, window, nullptr);
    PostMessageW(window, WM_NULL, 0, 0);
    DestroyMenu(menu);
}

NOTIFYICONDATAW IconData(HWND window, HICON icon) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = kIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = icon;
    lstrcpynW(data.szTip, L"Grinlet", static_cast<int>(std::size(data.szTip)));
    return data;
}

// The tray menu's pictures: made at its first opening, from the strip that the list shows at this DPI, and kept.
struct MenuPictures {
    int size = 0;
    const wchar_t* colour = nullptr;
    const wchar_t* mask = nullptr;
    std::vector<HBITMAP> bitmaps;
} menuPictures;

LRESULT CALLBACK WorkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    instrument::Message(message);
    switch (message) {
    case kTrayMessage:
        if (LOWORD(lParam) == WM_LBUTTONDOWN) {  // the newer callback version's packing
            if (menuPictures.bitmaps.empty())
                menuPictures.bitmaps = PictureBitmaps(GetModuleHandleW(nullptr), menuPictures.size, menuPictures.colour,
                                                      menuPictures.mask);
            ShowTrayMenu(window, menuPictures.bitmaps);
        }
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            ShowWindow(window, SW_MINIMIZE);
            ShowWindow(window, SW_HIDE);
            return 0;
        }
        break;
    case WM_DESTROY: {
        NOTIFYICONDATAW data = IconData(window, nullptr);
        Shell_NotifyIconW(NIM_DELETE, &data);
        PostQuitMessage(0);
        return 0;
    }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    instrument::Mark("wWinMain");
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WorkProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"GrinletBenchWork";
    if (!RegisterClassExW(&windowClass)) return 1;
    const int dpi = ScreenDpi();
    const auto scaled = [dpi](int designPixels) { return MulDiv(designPixels, dpi, 96); };
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Work", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                        192, 107, scaled(120), scaled(300), nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    instrument::Mark("window");
    const HICON smallIcon = SmallIcon(instance);
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    const HFONT font = CreateFontW(scaled(-12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"ＭＳ Ｐゴシック");

    RECT client;
    GetClientRect(window, &client);
    const int statusBarHeight = scaled(kStatusBarHeight);
    const HWND status = CreateWindowExW(0, STATUSCLASSNAMEW, L"",
                                        WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN |
                                            CCS_NODIVIDER,
                                        0, client.bottom - statusBarHeight, client.right, statusBarHeight, window,
                                        nullptr, instance, nullptr);
    SendMessageW(status, SB_SIMPLE, TRUE, 0);
    const HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_SMALLICON | LVS_SINGLESEL |
                                          LVS_SHAREIMAGELISTS | LVS_AUTOARRANGE | kEditLabels,
                                      0, 0, client.right, client.bottom - statusBarHeight, window, nullptr, instance,
                                      nullptr);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The size Grinlet shows at this DPI, from ready-made bitmaps (work.rc): the quickest way to show them.
    const SmallPictureResources& pictures = SmallPicturesFor(dpi);
    const std::wstring readyMade = L"IMGLIST" + std::to_wstring(pictures.size);
    const std::wstring readyMadeColour = readyMade + L"_COLOUR", readyMadeMask = readyMade + L"_MASK";
    const wchar_t* const colour = pictures.png ? readyMadeColour.c_str() : pictures.colour;
    const wchar_t* const mask = pictures.png ? readyMadeMask.c_str() : pictures.mask;
    const HIMAGELIST small = PictureSet(instance, pictures.size, colour, mask);
    menuPictures = {pictures.size, colour, mask, {}};
    const HIMAGELIST large = PictureSet(instance, 32, L"IMGLISTEMOJI_COLOUR", nullptr);
    ListView_SetImageList(list, small, LVSIL_SMALL);
    ListView_SetImageList(list, large, LVSIL_NORMAL);
    ListView_SetExtendedListViewStyleEx(list, LVS_EX_TRACKSELECT, LVS_EX_TRACKSELECT);
    for (const catalogue::Emoticon& entry : catalogue::Emoticons) {
        std::wstring caption(entry.caption.begin(), entry.caption.end());
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = entry.imageIndex;
        item.pszText = caption.data();
        item.iImage = entry.imageIndex;
        ListView_InsertItem(list, &item);
    }

    instrument::Mark("palette");
    NOTIFYICONDATAW icon = IconData(window, smallIcon);
    Shell_NotifyIconW(NIM_ADD, &icon);
    icon.uVersion = NOTIFYICON_VERSION_4;  // as Grinlet asks for it
    Shell_NotifyIconW(NIM_SETVERSION, &icon);
    instrument::Mark("tray icon added");

    ShowWindow(window, showCommand);
#ifdef WORK_VARIANT_READ_ONLY_AFTER_SHOW
    DefWindowProcW(list, WM_SETREDRAW, FALSE, 0);
    SetWindowLongPtrW(list, GWL_STYLE, GetWindowLongPtrW(list, GWL_STYLE) & ~static_cast<LONG_PTR>(LVS_EDITLABELS));
    DefWindowProcW(list, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
#endif
    SetFocus(list);  // keys go to the list, as in Grinlet
    instrument::Mark("window shown");
    instrument::Mark("message loop");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    for (const HBITMAP bitmap : menuPictures.bitmaps) DeleteObject(bitmap);
    ImageList_Destroy(small);
    ImageList_Destroy(large);
    DeleteObject(font);
    DestroyIcon(smallIcon);
    return 0;
}
