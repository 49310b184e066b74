// Popup menus and their items. A menu owns its items and builds a fresh Windows menu each time
// it opens, so that the items' current captions, states and visibility are what the user sees.
#pragma once

#include "Classes.h"
#include "Dpi.h"
#include "Handles.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TImageList;

using TShortCut = WORD;  // a virtual key, with scShift, scCtrl and scAlt added for held keys
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
std::wstring ShortCutToText(TShortCut shortCut);

class TMenuItem : public TComponent {
public:
    std::wstring Caption;  // "-" makes the item a separator
    bool Enabled = true;
    bool Visible = true;
    TShortCut ShortCut = 0;
    int ImageIndex = -1;
    TNotifyEvent OnClick;

    bool IsLine() const { return Caption == L"-"; }
    // Runs the item's command; invoked by the menu when chosen, or directly by code.
    void Click();
};

// Where a menu opens: the corner that `alignment` names (TPM_LEFTALIGN | TPM_TOPALIGN: its top-left) at a screen point,
// and a rectangle to leave uncovered where the menu is moved to fit the screen.
struct TMenuPlace {
    POINT at{};
    UINT alignment = TPM_LEFTALIGN | TPM_TOPALIGN;
    std::optional<RECT> keepClear;
};

class TPopupMenu : public TComponent {
public:
    TImageList* Images = nullptr;
    std::vector<std::unique_ptr<TMenuItem>> Items;

    TMenuItem& Add(std::unique_ptr<TMenuItem> item);

    // Shows the menu with its top-left corner at a screen point, for the owner window, and runs the chosen item's
    // command once the menu has closed (and OnAnyClose has been told). With keepClear (an icon at an edge of the
    // screen), the menu opens beside that rectangle instead, on its side away from the screen's nearest edge, and
    // leaves it uncovered. Its pictures are drawn at the DPI its text is drawn at: the monitor's at the point, which
    // may not be the one its owner window is on, where the system draws menus per monitor.
    void Popup(int x, int y, std::optional<RECT> keepClear = std::nullopt);
    bool IsShortCut(WORD key, TShiftState shift);

    // The visible items as they are shown, the command ids being 1-based positions in Items.
    UniqueMenu BuildMenu();

    // Tracks an open menu and returns the chosen command id (0 when none); replaceable so tests
    // can choose without a person. The default is the system's modal menu tracking.
    static std::function<UINT(HMENU menu, const TMenuPlace& place, HWND owner)> TrackFunction;
    // The DPI the system draws a menu's text at, opened at a screen point, where it draws each monitor's menus at that
    // monitor's DPI (a thread aware of each monitor's DPI in the second way); none where it draws them all at the
    // system's DPI. Replaceable so that tests can make a desk of several scalings and such a thread.
    static std::function<std::optional<TDpi>(POINT point)> MonitorDpiFunction;

    // Told that a popup menu has closed, and whether a command was chosen in it, before that command runs: a caller
    // that opened a menu through a handler of its own so hears of the menu's end while the command (and a box that it
    // shows) is still to come.
    static inline std::function<void(bool commandChosen)> OnAnyClose;

    // The owner window's WM_MEASUREITEM and WM_DRAWITEM for the pictures of the menu being shown;
    // false when the request is not for one of them. The program draws the pictures itself so that
    // their transparent parts show the menu behind them, plain or highlighted.
    static bool MeasureItem(MEASUREITEMSTRUCT& measure);
    static bool DrawItem(const DRAWITEMSTRUCT& draw);

private:
    const TMenuItem* PictureItem(UINT commandId) const;
    // Asked again at each use: the list that Images holds for its own window may change size meanwhile.
    static const TImageList& ShownImages();

    static inline TPopupMenu* shown_ = nullptr;  // the menu being tracked
    static inline TDpi shownDpi_;                // the DPI of the monitor it was opened on
};
