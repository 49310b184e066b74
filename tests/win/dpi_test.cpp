// The window at the DPI the display reports (CTest runs this program in a prefix at each scaling step's DPI, and
// names that DPI on its command line as --expected-dpi=N), and moved to a monitor of another DPI: every size it
// uses follows that DPI, and so does the tray icon when the scaling changes while the program runs.
#include "GrinletFixture.h"

#include "Catalogue.h"
#include "platform/Files.h"
#include "resources/ResourceIds.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

// What the user sees at a DPI: every size designed at 96 DPI, scaled.
struct DpiSizes {
    int dpi;
    int width, height;  // the window's default bounds, without a placement file
    int characterHeight;
    int picture;        // the small pictures, in the list and in a menu on a monitor at this DPI
    int statusBar;
    int smallIcon, largeIcon;
};

constexpr DpiSizes kSizes[] = {
    {96, 120, 300, 12, 16, 19, 16, 32},    // 100 %
    {120, 150, 375, 15, 20, 24, 20, 40},   // 125 %
    {144, 180, 450, 18, 24, 29, 24, 48},   // 150 %
    {168, 210, 525, 21, 28, 33, 28, 56},   // 175 %
    {192, 240, 600, 24, 32, 38, 32, 64},   // 200 %
    {216, 270, 675, 27, 36, 43, 36, 72},   // 225 %
    {240, 300, 750, 30, 40, 48, 40, 80},   // 250 %
    {288, 360, 900, 36, 48, 57, 48, 96},   // 300 %
    {336, 420, 1050, 42, 56, 67, 56, 112}, // 350 %
    {384, 480, 1200, 48, 64, 76, 64, 128}, // 400 %
    {432, 540, 1350, 54, 72, 86, 72, 144}, // 450 %
    {480, 600, 1500, 60, 80, 95, 80, 160}, // 500 %
};

const DpiSizes& SizesAt(int dpi) {
    for (const DpiSizes& sizes : kSizes)
        if (sizes.dpi == dpi) return sizes;
    ADD_FAILURE() << "no sizes for " << dpi << " DPI";
    return kSizes[0];
}

// From the command line: the environment does not reach a program run in the 32-bit chroot.
int DpiUnderTest() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    int dpi = 0;
    constexpr wchar_t kOption[] = L"--expected-dpi=";
    for (int i = 1; i < count; ++i)
        if (std::wcsncmp(arguments[i], kOption, std::size(kOption) - 1) == 0)
            dpi = static_cast<int>(std::wcstol(arguments[i] + std::size(kOption) - 1, nullptr, 10));
    LocalFree(arguments);
    if (dpi == 0) ADD_FAILURE() << "no --expected-dpi=N on the command line";
    return dpi;
}

// The window's bounds as the system allows them: at least as wide as its caption with the caption's buttons, no
// taller than the screen with the window's frame. Both grow with the DPI, and Wine 10's caption buttons are wider
// than Wine 8's (at 300 % the narrowest window is 337 pixels wide there); on a 768 pixel screen a window designed
// 900 high at 300 % is as tall as the system lets it be.
int AllowedWidth(int width) { return std::max(width, GetSystemMetrics(SM_CXMINTRACK)); }
int AllowedHeight(int height) { return std::min(height, GetSystemMetrics(SM_CYMAXTRACK)); }

int IconSize(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

struct MenuItemShown {
    bool read = false;
    RECT item{};  // on the screen
    SIZE text{};  // the caption in the menu's font
};

MenuItemShown openMenuItem;
HMENU openMenu = nullptr;
HWND openMenuOwner = nullptr;

// A timer's work while the menu is open: where its last item is, then the menu closed.
void CALLBACK MeasureOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    const int last = GetMenuItemCount(openMenu) - 1;
    openMenuItem.read = GetMenuItemRect(openMenuOwner, openMenu, static_cast<UINT>(last), &openMenuItem.item) != FALSE;
    EndMenu();
}

// What the palette window answered when the system measured a menu's pictures: its window procedure, wrapped
// (Wine's menus send their messages from below the hooks' reach).
std::vector<SIZE> picturesMeasured;
WNDPROC formProcedure = nullptr;

LRESULT CALLBACK RecordPicturesMeasured(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcW(formProcedure, window, message, wParam, lParam);
    if (message == WM_MEASUREITEM && wParam == 0 && result) {
        const auto& measured = *reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        if (measured.CtlType == ODT_MENU)
            picturesMeasured.push_back({static_cast<LONG>(measured.itemWidth), static_cast<LONG>(measured.itemHeight)});
    }
    return result;
}

std::function<void()> whileMenuOpen;

void CALLBACK RunWhileMenuOpen(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (whileMenuOpen) whileMenuOpen();
    EndMenu();
}

// A square of this size in a colour no picture uses, once `draw` has drawn into it, pixel by pixel.
std::vector<std::uint32_t> DrawnPixels(int size, const std::function<void(HDC)>& draw) {
    BITMAPINFO format = TopDownRgb32(size, size);
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    const HBRUSH background = CreateSolidBrush(RGB(1, 2, 3));
    const RECT all{0, 0, size, size};
    FillRect(dc, &all, background);
    DeleteObject(background);
    draw(dc);
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(first, first + static_cast<std::size_t>(size) * size);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

class DpiTest : public GrinletFixture {
protected:
    // Opens the tray menu for real, and while it is open reads where the system put its last item ("Vampire").
    MenuItemShown ShowTrayMenuAndMeasureLastItem() {
        openMenuItem = {};
        TPopupMenu::TrackFunction = [](HMENU menu, const TMenuPlace& place, HWND owner) -> UINT {
            openMenu = menu;
            openMenuOwner = owner;
            SetTimer(nullptr, 0, 300, MeasureOpenMenu);
            return static_cast<UINT>(TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                                      place.at.x, place.at.y, owner, nullptr));
        };
        MenuItemShown& shown = openMenuItem;
        Form().PopTray->Popup(100, 100);
        Pump();
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof(metrics);
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
        const HFONT menuFont = CreateFontIndirectW(&metrics.lfMenuFont);
        const HDC dc = GetDC(nullptr);
        const HGDIOBJ previous = SelectObject(dc, menuFont);
        const std::wstring& caption = Form().PopTray->Items.back()->Caption;
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &shown.text);
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
        DeleteObject(menuFont);
        return shown;
    }

    // Everything that follows the DPI, as the window shows it now.
    void ExpectSizes(const DpiSizes& expected) {
        SCOPED_TRACE(testing::Message() << "at " << expected.dpi << " DPI");
        EXPECT_EQ(Form().Dpi().Value(), expected.dpi);

        // The captions' font, as asked for and as the list draws it (the font's own rounding may add a pixel).
        const auto font = reinterpret_cast<HFONT>(SendMessageW(Form().LView->Handle(), WM_GETFONT, 0, 0));
        LOGFONTW asked{};
        GetObjectW(font, sizeof(asked), &asked);
        EXPECT_EQ(asked.lfHeight, -expected.characterHeight);
        EXPECT_STREQ(asked.lfFaceName, L"ＭＳ Ｐゴシック");
        const HDC dc = GetDC(Form().LView->Handle());
        const HGDIOBJ previous = SelectObject(dc, font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(Form().LView->Handle(), dc);
        EXPECT_NEAR(metrics.tmHeight - metrics.tmInternalLeading, expected.characterHeight, 1);

        int pictureWidth = 0, pictureHeight = 0;
        ImageList_GetIconSize(ListView_GetImageList(Form().LView->Handle(), LVSIL_SMALL), &pictureWidth, &pictureHeight);
        EXPECT_EQ(pictureWidth, expected.picture);
        EXPECT_EQ(pictureHeight, expected.picture);
        EXPECT_EQ(ImageList_GetImageCount(ListView_GetImageList(Form().LView->Handle(), LVSIL_SMALL)), static_cast<int>(catalogue::Count));
        // Every row holds its picture and its caption whole: the letters' full height, the caption's full width.
        for (int item = 0; item < ListView_GetItemCount(Form().LView->Handle()); ++item) {
            SCOPED_TRACE(testing::Message() << "item " << item);
            RECT icon{}, label{}, bounds{};
            ListView_GetItemRect(Form().LView->Handle(), item, &icon, LVIR_ICON);
            ListView_GetItemRect(Form().LView->Handle(), item, &label, LVIR_LABEL);
            ListView_GetItemRect(Form().LView->Handle(), item, &bounds, LVIR_BOUNDS);
            EXPECT_GE(icon.bottom - icon.top, expected.picture) << "the row makes room for the picture";
            EXPECT_GE(label.bottom - label.top, metrics.tmHeight) << "and for the caption's letters";
            const std::wstring& caption = Form().LView->Items()[item]->Caption;
            EXPECT_GE(label.right - label.left, ListView_GetStringWidth(Form().LView->Handle(), caption.c_str()))
                << "and for the caption's width";
            EXPECT_GE(bounds.bottom - bounds.top, std::max<int>(expected.picture, metrics.tmHeight));
            for (int other = 0; other < item; ++other) {
                RECT otherBounds{}, common{};
                ListView_GetItemRect(Form().LView->Handle(), other, &otherBounds, LVIR_BOUNDS);
                EXPECT_FALSE(IntersectRect(&common, &bounds, &otherBounds)) << "it overlaps item " << other;
            }
        }

        RECT status;
        GetWindowRect(Form().StsBar->Handle(), &status);
        EXPECT_EQ(status.bottom - status.top, expected.statusBar);
        RECT client, list;
        GetClientRect(Form().Handle(), &client);
        GetWindowRect(Form().LView->Handle(), &list);
        EXPECT_EQ(list.bottom, status.top);
        MapWindowPoints(nullptr, Form().Handle(), reinterpret_cast<POINT*>(&status), 2);
        EXPECT_EQ(status.bottom, client.bottom) << "the status bar stays docked at the bottom";

        EXPECT_EQ(IconSize(reinterpret_cast<HICON>(SendMessageW(Form().Handle(), WM_GETICON, ICON_SMALL, 0))),
                  expected.smallIcon);
        EXPECT_EQ(IconSize(reinterpret_cast<HICON>(SendMessageW(Form().Handle(), WM_GETICON, ICON_BIG, 0))),
                  expected.largeIcon);

        // The tray menu, as its owner tells the system while the menu is open: each picture's place. It is drawn at the
        // DPI the system draws its text at, the notification area's monitor's or the system's, whatever the
        // palette's: under Wine both are the prefix's.
        const int trayPicture = SizesAt(DpiUnderTest()).picture;
        MEASUREITEMSTRUCT measured{};
        TPopupMenu::TrackFunction = [&](HMENU menu, const TMenuPlace&, HWND) -> UINT {
            const std::vector<MenuLine> lines = ReadMenu(menu);
            measured.CtlType = ODT_MENU;
            measured.itemID = lines.back().id;  // "Vampire"
            SendMessageW(Form().Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measured));
            return 0;
        };
        Form().PopTray->Popup(0, 0);
        EXPECT_EQ(static_cast<int>(measured.itemWidth), trayPicture);
        EXPECT_EQ(static_cast<int>(measured.itemHeight), trayPicture);

        // The same item as the system lays it out in the real, open menu: room for the picture and the caption.
        const MenuItemShown shown = ShowTrayMenuAndMeasureLastItem();
        ASSERT_TRUE(shown.read) << "the open menu's item could not be measured";
        const int itemHeight = shown.item.bottom - shown.item.top;
        EXPECT_GE(itemHeight, trayPicture) << "the menu item makes room for the picture";
        EXPECT_GE(itemHeight, shown.text.cy) << "and for the caption's letters";
        EXPECT_GE(shown.item.right - shown.item.left, trayPicture + shown.text.cx) << "and for the caption's width";
    }
};

TEST_F(DpiTest, TheDisplayReportsTheDpiUnderTest) {
    const HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), DpiUnderTest()) << "the prefix was not made for this DPI";
    ReleaseDC(nullptr, screen);
}

TEST_F(DpiTest, AFirstStartOpensAtTheTopLeftWithEverySizeScaled) {
    const DpiSizes& expected = SizesAt(DpiUnderTest());
    CreateForm();
    ShowForm();
    const RECT bounds = Form().BoundsRect();
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right - bounds.left, AllowedWidth(expected.width));
    EXPECT_EQ(bounds.bottom - bounds.top, AllowedHeight(expected.height));
    ExpectSizes(expected);
    // The tray icon is the system's small size: the notification area asks for that at any DPI.
    EXPECT_EQ(IconSize(Form().TrayIcon->Icon()), GetSystemMetrics(SM_CXSMICON));
}

TEST_F(DpiTest, AMoveToAnotherDpiTakesTheSuggestedRectangleAndEverySizeFollows) {
    CreateForm();
    ShowForm();
    Form().StsBar->SetSimpleText(L":-)  :)");
    struct Move {
        int dpi;
        RECT suggested;
    };
    // Both at least as wide as the narrowest window that the caption allows at the display's DPI.
    const Move moves[] = {{144, {40, 30, 40 + AllowedWidth(260), 30 + 470}}, {96, {60, 50, 60 + AllowedWidth(230), 50 + 310}}};
    for (const Move& move : moves) {
        SendMessageW(Form().Handle(), kDpiChangedMessage, MAKEWPARAM(move.dpi, move.dpi),
                     reinterpret_cast<LPARAM>(&move.suggested));
        Pump();
        const RECT bounds = Form().BoundsRect();
        EXPECT_TRUE(EqualRect(&bounds, &move.suggested))
            << "at " << move.dpi << " DPI the window is at " << bounds.left << "," << bounds.top << " "
            << bounds.right - bounds.left << "x" << bounds.bottom - bounds.top;
        ExpectSizes(SizesAt(move.dpi));
    }
    EXPECT_EQ(Form().StsBar->SimpleText(), L":-)  :)") << "the status bar keeps its text";
}

TEST_F(DpiTest, TheTrayMenuShowsItsPicturesAtItsMonitorsDpiWhateverThePalettesDpi) {
    // Under Wine every monitor has the prefix's DPI: the palette is told it moved to a monitor of another scaling,
    // below and above the tray's, and back.
    const DpiSizes& tray = SizesAt(DpiUnderTest());
    CreateForm();
    ShowForm();
    const TImageList expectedPictures(GetModuleHandleW(nullptr), true, [](TDpi dpi) {
        const SmallPictureResources& set = SmallPicturesFor(dpi.Value());
        return TPictureStrip{set.size, set.colour, set.mask, set.png};
    }, TDpi(tray.dpi));
    ASSERT_EQ(expectedPictures.Width(), tray.picture);
    const int canvas = 2 * tray.picture;
    const auto drawPicture = [&](HDC dc, HIMAGELIST pictures, int index) {
        ImageList_Draw(pictures, index, dc, 0, (canvas - tray.picture) / 2, ILD_TRANSPARENT);
    };

    for (const int paletteDpi : {96, 192, 288, tray.dpi}) {
        SCOPED_TRACE(testing::Message() << "the palette at " << paletteDpi << " DPI");
        const DpiSizes& palette = SizesAt(paletteDpi);
        if (Form().Dpi().Value() != paletteDpi) {
            const RECT suggested{40, 30, 40 + AllowedWidth(palette.width), 30 + AllowedHeight(palette.height)};
            SendMessageW(Form().Handle(), kDpiChangedMessage, MAKEWPARAM(paletteDpi, paletteDpi),
                         reinterpret_cast<LPARAM>(&suggested));
            Pump();
        }
        ASSERT_EQ(Form().Dpi().Value(), paletteDpi);
        ASSERT_EQ(Form().ImgList->Width(), palette.picture);

        // The real menu, opened where the tray opens it; while it is open, one of its pictures drawn as the palette
        // window draws it for the system.
        picturesMeasured.clear();
        std::vector<std::uint32_t> drawn;
        MenuLine wink{};
        whileMenuOpen = [&] {
            DRAWITEMSTRUCT draw{};
            draw.CtlType = ODT_MENU;
            draw.itemID = wink.id;
            draw.itemAction = ODA_DRAWENTIRE;
            draw.rcItem = {0, 0, canvas, canvas};
            drawn = DrawnPixels(canvas, [&](HDC dc) {
                draw.hDC = dc;
                SendMessageW(Form().Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
            });
        };
        TPopupMenu::TrackFunction = [&](HMENU menu, const TMenuPlace& place, HWND owner) -> UINT {
            for (const MenuLine& line : ReadMenu(menu))
                if (line.text == L"Wink") wink = line;
            SetTimer(nullptr, 0, 300, RunWhileMenuOpen);
            return static_cast<UINT>(TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                                      place.at.x, place.at.y, owner, nullptr));
        };
        formProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            Form().Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordPicturesMeasured)));
        Form().PopTray->Popup(100, 100);
        SetWindowLongPtrW(Form().Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(formProcedure));
        whileMenuOpen = nullptr;
        Pump();

        EXPECT_GE(picturesMeasured.size(), catalogue::Count) << "not every emoticon's picture was measured";
        for (const SIZE& measured : picturesMeasured) {
            EXPECT_EQ(measured.cx, tray.picture);
            EXPECT_EQ(measured.cy, tray.picture);
        }
        ASSERT_EQ(drawn.size(), static_cast<std::size_t>(canvas) * canvas) << "the picture was not drawn";
        EXPECT_TRUE(drawn == DrawnPixels(canvas, [&](HDC dc) { drawPicture(dc, expectedPictures.Handle(), 4); }))
            << "not Wink's picture at the tray's size";
        // The palette keeps its own pictures, at its own size.
        EXPECT_EQ(Form().ImgList->Width(), palette.picture);
        int width = 0, height = 0;
        ImageList_GetIconSize(ListView_GetImageList(Form().LView->Handle(), LVSIL_SMALL), &width, &height);
        EXPECT_EQ(width, palette.picture);
    }
    // At one scaling, the menu shows the palette's own pictures.
    EXPECT_EQ(&Form().ImgList->AtDpi(TDpi(tray.dpi)), Form().ImgList.get());
}

TEST_F(DpiTest, ASavedPlacementIsRestoredAsSavedAtAnyDpi) {
    // Pixels on the screen, as saved at 96 DPI: neither scaled when read nor when written back.
    const int width = AllowedWidth(310);
    const std::string file = "// Grinlet Init File  (Grinlet.ini)\r\n\r\nLeft=70\r\nTop=40\r\nWidth=" + std::to_string(width) +
                             "\r\nHeight=520\r\n";
    SaveFileBytes(PathBesideProgram(L"Grinlet.ini"), file);
    CreateForm();
    ShowForm();
    const RECT bounds = Form().BoundsRect();
    const RECT saved{70, 40, 70 + width, 40 + 520};
    EXPECT_TRUE(EqualRect(&bounds, &saved));
    app_.reset();  // destroying the window saves its placement
    GrinletForm = nullptr;
    EXPECT_EQ(LoadFileBytes(PathBesideProgram(L"Grinlet.ini")), file);
}

// What the shell was told of the tray icon: the size of each icon it was given again.
class ShellCalls {
public:
    ShellCalls() : saved_(TTrayIcon::NotifyFunction) {
        TTrayIcon::NotifyFunction = [this](DWORD message, NOTIFYICONDATAW* data) {
            if (message == NIM_MODIFY && (data->uFlags & NIF_ICON)) iconsGiven.push_back(IconSize(data->hIcon));
            return Shell_NotifyIconW(message, data);  // the real shell: the icon must take the new one
        };
    }
    ~ShellCalls() { TTrayIcon::NotifyFunction = saved_; }
    ShellCalls(const ShellCalls&) = delete;
    ShellCalls& operator=(const ShellCalls&) = delete;

    std::vector<int> iconsGiven;

private:
    decltype(TTrayIcon::NotifyFunction) saved_;
};

TEST_F(DpiTest, AChangeOfScalingLoadsTheTrayIconAgainAtTheNotificationAreasNewSize) {
    const DpiSizes& start = SizesAt(DpiUnderTest());
    ShellCalls shell;
    CreateForm();
    ShowForm();
    ASSERT_TRUE(Form().TrayIcon->Visible());
    EXPECT_EQ(IconSize(Form().TrayIcon->Icon()), start.smallIcon) << "at the start";
    const HWND trayWindow = Form().TrayIcon->Handle();
    RECT suggested{0, 0, 0, 0};

    // The user picks each percentage in turn: Windows tells the icon's own window of the new DPI.
    int previous = start.smallIcon;
    for (const DpiSizes& step : kSizes) {
        SCOPED_TRACE(testing::Message() << "changed to " << step.dpi << " DPI");
        const std::size_t given = shell.iconsGiven.size();
        SendMessageW(trayWindow, kDpiChangedMessage, MAKEWPARAM(step.dpi, step.dpi), reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(IconSize(Form().TrayIcon->Icon()), step.smallIcon);
        if (step.smallIcon == previous) {
            EXPECT_EQ(shell.iconsGiven.size(), given) << "the same size needs no new icon";
        } else {
            ASSERT_EQ(shell.iconsGiven.size(), given + 1) << "the shell was not given the new icon";
            EXPECT_EQ(shell.iconsGiven.back(), step.smallIcon);
        }
        previous = step.smallIcon;
    }

    // A change of settings or of the display: the DPI is read again from the system (here the prefix's own).
    for (const UINT message : {UINT(WM_SETTINGCHANGE), UINT(WM_DISPLAYCHANGE)}) {
        SCOPED_TRACE(testing::Message() << "message " << message);
        const DpiSizes& other = start.dpi == 480 ? kSizes[0] : kSizes[std::size(kSizes) - 1];
        SendMessageW(trayWindow, kDpiChangedMessage, MAKEWPARAM(other.dpi, other.dpi), reinterpret_cast<LPARAM>(&suggested));
        ASSERT_EQ(IconSize(Form().TrayIcon->Icon()), other.smallIcon);
        SendMessageW(trayWindow, message, message == WM_SETTINGCHANGE ? SPI_SETNONCLIENTMETRICS : 32, 0);
        EXPECT_EQ(IconSize(Form().TrayIcon->Icon()), start.smallIcon);
        EXPECT_EQ(shell.iconsGiven.back(), start.smallIcon);
    }
}

// The sizes Windows asks the icon for: the small icon (16 x the scaling) and the large one (32 x the scaling) at each
// scaling step it offers from 100 to 500 %, and Explorer's 256.
std::vector<int> IconSizesWindowsAsksFor() {
    std::vector<int> sizes{256};
    for (const int percent : {100, 125, 150, 175, 200, 225, 250, 300, 350, 400, 450, 500})
        for (const int designSize : {16, 32}) sizes.push_back(designSize * percent / 100);
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

// One image of the icon resource as its directory lists it.
struct IconEntry {
    int size, bitsPerPixel;
    WORD id;  // of its RT_ICON resource
};

std::vector<IconEntry> IconResourceEntries() {
    std::vector<IconEntry> entries;
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, L"MAINICON", RT_GROUP_ICON);
    if (!found) return entries;
    const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    const int count = directory[4] | directory[5] << 8;
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = directory + 6 + 14 * i;  // width, height, colours, reserved, planes, bit count, size, id
        entries.push_back({entry[0] == 0 ? 256 : entry[0], entry[6] | entry[7] << 8,
                           static_cast<WORD>(entry[12] | entry[13] << 8)});
    }
    return entries;
}

// An icon as the system draws it: its colour bitmap (alpha included) and its mask, rows from the top.
struct IconPixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> colour, mask;
    bool operator==(const IconPixels&) const = default;
};

std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    BITMAPINFO format = TopDownRgb32(width, height);
    const HDC screen = GetDC(nullptr);
    const int rows = bitmap ? GetDIBits(screen, bitmap, 0, height, pixels.data(), &format, DIB_RGB_COLORS) : 0;
    ReleaseDC(nullptr, screen);
    if (rows != height) pixels.clear();
    return pixels;
}

IconPixels PixelsOf(HICON icon) {
    IconPixels pixels;
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return pixels;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    pixels.width = bitmap.bmWidth;
    pixels.height = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
    if (info.hbmColor) pixels.colour = BitmapPixels(info.hbmColor, pixels.width, pixels.height);
    pixels.mask = BitmapPixels(info.hbmMask, pixels.width, info.hbmColor ? pixels.height : 2 * pixels.height);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return pixels;
}

// The icon the system makes of the resource's own image of `size` pixels alone; empty when the resource has no
// image of that size, or more than one.
IconPixels OwnImagePixels(int size) {
    const std::vector<IconEntry> entries = IconResourceEntries();
    const auto count = std::count_if(entries.begin(), entries.end(), [&](const IconEntry& e) { return e.size == size; });
    if (count != 1) {
        ADD_FAILURE() << "the icon has " << count << " images of " << size << " px";
        return {};
    }
    const IconEntry& entry = *std::find_if(entries.begin(), entries.end(), [&](const IconEntry& e) { return e.size == size; });
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(entry.id), RT_ICON);
    if (!found) return {};
    auto* bits = static_cast<BYTE*>(LockResource(LoadResource(module, found)));
    const HICON icon = CreateIconFromResourceEx(bits, SizeofResource(module, found), TRUE, 0x00030000, size, size, 0);
    IconPixels pixels = PixelsOf(icon);
    if (icon) DestroyIcon(icon);
    return pixels;
}

// Every size Windows asks for is in the icon once: the 16-colour images at 16 and 32 px, 32-bit images with a soft
// alpha edge at every other size; and the system, asked for that size, loads exactly that image.
TEST(IconResource, HoldsEverySizeWindowsAsksForOnceAndEachLoadsFromItsOwnImage) {
    const std::vector<int> sizes = IconSizesWindowsAsksFor();
    ASSERT_EQ(sizes.size(), 18u);
    const std::vector<IconEntry> entries = IconResourceEntries();
    EXPECT_EQ(entries.size(), sizes.size()) << "an image of a size Windows never asks for, or a size twice";
    for (const int size : sizes) {
        SCOPED_TRACE(testing::Message() << size << " px");
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const IconEntry& e) { return e.size == size; });
        ASSERT_NE(entry, entries.end()) << "no image of this size";
        EXPECT_EQ(entry->bitsPerPixel, size == 16 || size == 32 ? 4 : 32);

        const auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr);
        const IconPixels loaded = PixelsOf(icon);
        DestroyIcon(icon);
        ASSERT_EQ(loaded.width, size);
        ASSERT_EQ(loaded.colour.size(), static_cast<std::size_t>(size) * size) << "no colour bitmap of this size";
        EXPECT_TRUE(loaded == OwnImagePixels(size)) << "loaded from another image of the icon, resized";
        if (entry->bitsPerPixel != 32) continue;
        // Its colour bitmap's alpha has opaque, clear and partly clear pixels.
        int clear = 0, soft = 0, opaque = 0;
        for (const std::uint32_t pixel : loaded.colour) {
            const unsigned alpha = pixel >> 24;
            (alpha == 0 ? clear : alpha == 255 ? opaque : soft)++;
        }
        EXPECT_GT(clear, 0);
        EXPECT_GT(opaque, 0);
        EXPECT_GT(soft, 0) << "a hard edge";
    }
}

// The window's two icons and the tray icon, at the DPI under test and after a move to a monitor of another DPI, are
// each the icon's own image of their size, never another image resized.
TEST_F(DpiTest, TheWindowsIconsAndTheTrayIconAreTheIconsOwnImagesOfTheirSize) {
    CreateForm();
    ShowForm();
    const auto expectOwnImages = [&](const DpiSizes& expected) {
        SCOPED_TRACE(testing::Message() << "at " << expected.dpi << " DPI");
        const auto windowIcon = [&](WPARAM which) {
            return PixelsOf(reinterpret_cast<HICON>(SendMessageW(Form().Handle(), WM_GETICON, which, 0)));
        };
        EXPECT_EQ(windowIcon(ICON_SMALL).width, expected.smallIcon);
        EXPECT_TRUE(windowIcon(ICON_SMALL) == OwnImagePixels(expected.smallIcon)) << "the small icon";
        EXPECT_EQ(windowIcon(ICON_BIG).width, expected.largeIcon);
        EXPECT_TRUE(windowIcon(ICON_BIG) == OwnImagePixels(expected.largeIcon)) << "the large icon";
    };
    const DpiSizes& start = SizesAt(DpiUnderTest());
    expectOwnImages(start);
    // The notification area shows the system's small size.
    EXPECT_TRUE(PixelsOf(Form().TrayIcon->Icon()) == OwnImagePixels(GetSystemMetrics(SM_CXSMICON))) << "the tray icon";
    RECT suggested{40, 30, 40 + AllowedWidth(260), 30 + 470};
    const DpiSizes& other = SizesAt(start.dpi == 168 ? 216 : 168);  // 175 % or 225 %
    SendMessageW(Form().Handle(), kDpiChangedMessage, MAKEWPARAM(other.dpi, other.dpi), reinterpret_cast<LPARAM>(&suggested));
    Pump();
    expectOwnImages(other);
}

}  // namespace
