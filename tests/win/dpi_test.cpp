// The window at the DPI the display reports (CTest runs this program in a prefix at 96, 144, 192 and 288 DPI, and
// names that DPI on its command line as --expected-dpi=N), and moved to a monitor of another DPI: every size it
// uses follows that DPI.
#include "GrinletFixture.h"
#include "platform/Files.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <string>

namespace {

// What the user sees at a DPI: every size designed at 96 DPI, scaled.
struct DpiSizes {
    int dpi;
    int width, height;  // the window's default bounds, without a placement file
    int characterHeight;
    int picture;        // the small pictures, in the list and in the tray menu
    int statusBar;
    int smallIcon, largeIcon;
};

constexpr DpiSizes kSizes[] = {
    {96, 120, 300, 12, 16, 19, 16, 32},
    {120, 150, 375, 15, 20, 24, 20, 40},
    {144, 180, 450, 18, 24, 29, 24, 48},
    {192, 240, 600, 24, 32, 38, 32, 64},
    {288, 360, 900, 36, 32, 57, 48, 96},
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

class DpiTest : public GrinletFixture {
protected:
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
        EXPECT_EQ(ImageList_GetImageCount(ListView_GetImageList(Form().LView->Handle(), LVSIL_SMALL)), 23);
        RECT icon{};
        ListView_GetItemRect(Form().LView->Handle(), 0, &icon, LVIR_ICON);
        EXPECT_GE(icon.bottom - icon.top, expected.picture) << "the list makes room for the picture";
        RECT label{};
        ListView_GetItemRect(Form().LView->Handle(), 0, &label, LVIR_LABEL);
        EXPECT_GE(label.bottom - label.top, expected.characterHeight) << "and for the caption";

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

        // The tray menu, as its owner tells the system while the menu is open: each picture's place.
        MEASUREITEMSTRUCT measured{};
        TPopupMenu::TrackFunction = [&](HMENU menu, int, int, HWND) -> UINT {
            const std::vector<MenuLine> lines = ReadMenu(menu);
            measured.CtlType = ODT_MENU;
            measured.itemID = lines.back().id;  // "Vampire"
            SendMessageW(Form().Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measured));
            return 0;
        };
        Form().PopTray->Popup(0, 0);
        EXPECT_EQ(static_cast<int>(measured.itemWidth), expected.picture);
        EXPECT_EQ(static_cast<int>(measured.itemHeight), expected.picture);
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

}  // namespace
