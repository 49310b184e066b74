// Popup menus and their items.
#include "Menus.h"

#include "Application.h"
#include "ImageList.h"
#include "SysUtils.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

// Turns the item list into a native menu, tracks it modally and then runs the command of the
// chosen item. A row's id is its item's position in Items plus one; tracking returns that id and
// the owner's measure and draw requests carry it, so Items must keep its order while a menu is
// open. Popup holds the menu and its DPI in shown_ and shownDpi_ during tracking, which is how the
// static MeasureItem and DrawItem find them. IsShortCut reaches the same commands without a native
// menu.
std::function<UINT(HMENU, const TMenuPlace&, HWND)> TPopupMenu::TrackFunction = [](HMENU menu, const TMenuPlace& place,
                                                                                    HWND owner) {
    // TPM_RETURNCMD makes the call return the chosen id, and TPM_NONOTIFY keeps the owner from
    // being sent a command as well, so the item runs once, from Popup.
    const UINT flags = place.alignment | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY;
    TPMPARAMS params{};
    params.cbSize = sizeof(params);
    if (place.keepClear) params.rcExclude = *place.keepClear;
    return static_cast<UINT>(
        TrackPopupMenuEx(menu, flags, place.at.x, place.at.y, owner, place.keepClear ? &params : nullptr));
};

std::function<std::optional<TDpi>(POINT)> TPopupMenu::MonitorDpiFunction = [](POINT point) -> std::optional<TDpi> {
    if (!ThreadScalesMenusPerMonitor()) return std::nullopt;
    return MonitorDpi(point);
};

namespace {

// Beside a rectangle at the edge of its monitor, as a notification icon sits on a taskbar at any edge: the menu opens
// on the rectangle's side away from the nearest edge, a corner at the rectangle's corner; should it not fit there
// whole, the system moves it along that edge and keeps the rectangle clear.
TMenuPlace PlaceBeside(const RECT& keepClear) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromRect(&keepClear, MONITOR_DEFAULTTONEAREST), &monitor);
    // The whole monitor, not its work area: an icon on the taskbar lies outside the work area, and
    // its distance to that edge would come out negative.
    const RECT& screen = monitor.rcMonitor;
    const LONG below = screen.bottom - keepClear.bottom, above = keepClear.top - screen.top;
    const LONG left = keepClear.left - screen.left, right = screen.right - keepClear.right;
    // For an icon at 1800,1040 to 1824,1080 on a 1920 by 1080 monitor, below is 0 and right is 96,
    // so the menu's bottom-left corner goes to 1800,1040. Ties fall to the first test that
    // matches.
    const LONG nearest = std::min({below, above, left, right});
    if (nearest == below)
        return {{keepClear.left, keepClear.top}, TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_VERTICAL, keepClear};
    if (nearest == above)
        return {{keepClear.left, keepClear.bottom}, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL, keepClear};
    if (nearest == left)
        return {{keepClear.right, keepClear.top}, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_HORIZONTAL, keepClear};
    return {{keepClear.left, keepClear.top}, TPM_RIGHTALIGN | TPM_TOPALIGN | TPM_HORIZONTAL, keepClear};
}

}  // namespace

// 0x4053 gives "Ctrl+S", and VK_F5 gives "F5" (0x74 - 0x70 + 1). A key outside these ranges gives
// an empty string, without its modifiers.
std::wstring ShortCutToText(TShortCut shortCut) {
    std::wstring text;
    if (shortCut & scCtrl) text += L"Ctrl+";
    if (shortCut & scAlt) text += L"Alt+";
    if (shortCut & scShift) text += L"Shift+";
    const UINT key = shortCut & 0xFF;
    if (key >= VK_F1 && key <= VK_F24) return text + L"F" + IntToStr(static_cast<int>(key - VK_F1 + 1));
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return text + static_cast<wchar_t>(key);
    return {};
}

void TMenuItem::Click() {
    if (Enabled && OnClick) OnClick(this);
}

TMenuItem& TPopupMenu::Add(std::unique_ptr<TMenuItem> item) {
    // The vector holds pointers, so the returned reference stays valid when later additions make
    // it grow.
    Items.push_back(std::move(item));
    return *Items.back();
}

UniqueMenu TPopupMenu::BuildMenu() {
    UniqueMenu menu(CreatePopupMenu());
    if (!menu) throw EOutOfResources(L"Error creating menu");
    for (size_t i = 0; i < Items.size(); ++i) {
        TMenuItem& item = *Items[i];
        // A hidden item still uses up its number: with the first item hidden, the first row has id
        // 2, which leads back to Items[1].
        if (!item.Visible) continue;
        std::wstring text = item.Caption;
        if (item.ShortCut) text += L"\t" + ShortCutToText(item.ShortCut);
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
        info.wID = static_cast<UINT>(i + 1);
        info.fType = item.IsLine() ? MFT_SEPARATOR : MFT_STRING;
        info.fState = item.Enabled ? MFS_ENABLED : MFS_GRAYED;
        info.dwTypeData = text.data();
        if (PictureItem(info.wID)) {
            info.fMask |= MIIM_BITMAP;
            info.hbmpItem = HBMMENU_CALLBACK;  // drawn by DrawItem
        }
        InsertMenuItemW(menu.get(), GetMenuItemCount(menu.get()), TRUE, &info);
    }
    return menu;
}

void TPopupMenu::Popup(int x, int y, std::optional<RECT> keepClear) {
    const HWND owner = Application->Handle();
    UniqueMenu menu = BuildMenu();
    // The previous values are kept and put back on both ways out, so a menu opened while another
    // is tracked leaves the outer one's pictures working.
    TPopupMenu* const outer = std::exchange(shown_, this);
    // The pictures go with the menu's text.
    const TDpi dpi = Images ? MonitorDpiFunction(POINT{x, y}).value_or(ScreenDpi()) : TDpi();
    const TDpi outerDpi = std::exchange(shownDpi_, dpi);
    UINT command = 0;
    try {
        const TMenuPlace place =
            keepClear ? PlaceBeside(*keepClear) : TMenuPlace{{x, y}, TPM_LEFTALIGN | TPM_TOPALIGN, std::nullopt};
        command = TrackFunction(menu.get(), place, owner);
    } catch (...) {
        shown_ = outer;
        shownDpi_ = outerDpi;
        throw;
    }
    shown_ = outer;
    shownDpi_ = outerDpi;
    // Lets the menu's modal loop end properly when the owner was made foreground just for it.
    PostMessageW(owner, WM_NULL, 0, 0);
    // Zero means the menu was dismissed; the upper bound protects the index below, whatever a
    // replaced TrackFunction returns.
    const bool commandChosen = command != 0 && command <= Items.size();
    if (OnAnyClose) OnAnyClose(commandChosen);
    if (!commandChosen) return;
    TMenuItem& chosen = *Items[command - 1];
    Guarded([&] { chosen.Click(); });
}

bool TPopupMenu::IsShortCut(WORD key, TShiftState shift) {
    TShortCut pressed = key;
    if (shift & static_cast<unsigned>(TShiftFlag::Shift)) pressed |= scShift;
    if (shift & static_cast<unsigned>(TShiftFlag::Ctrl)) pressed |= scCtrl;
    if (shift & static_cast<unsigned>(TShiftFlag::Alt)) pressed |= scAlt;
    for (const auto& item : Items) {
        // The match is exact: Ctrl+Shift+S is 0x6053 and does not trigger 0x4053. A disabled item
        // is passed over, and visibility plays no part.
        if (item->ShortCut == pressed && item->Enabled) {
            item->Click();
            return true;
        }
    }
    return false;
}

// BuildMenu asks this to mark a row for drawing, and the measure and draw handlers ask it again,
// so they agree on which rows have pictures.
const TMenuItem* TPopupMenu::PictureItem(UINT commandId) const {
    if (!Images || commandId == 0 || commandId > Items.size()) return nullptr;
    const TMenuItem& item = *Items[commandId - 1];
    return item.ImageIndex >= 0 && item.ImageIndex < Images->Count() && !item.IsLine() ? &item : nullptr;
}

// Needs a tracked menu with Images set; both callers establish that through PictureItem first.
const TImageList& TPopupMenu::ShownImages() { return shown_->Images->AtDpi(shownDpi_); }

bool TPopupMenu::MeasureItem(MEASUREITEMSTRUCT& measure) {
    if (measure.CtlType != ODT_MENU || !shown_ || !shown_->PictureItem(measure.itemID)) return false;
    const TImageList& images = ShownImages();
    measure.itemWidth = images.Width();
    measure.itemHeight = images.Height();
    return true;
}

bool TPopupMenu::DrawItem(const DRAWITEMSTRUCT& draw) {
    if (draw.CtlType != ODT_MENU || !shown_) return false;
    const TMenuItem* item = shown_->PictureItem(draw.itemID);
    if (!item) return false;
    const TImageList& images = ShownImages();
    // Centres the picture: in a row from 20 to 44, one 16 high starts at 20 + (24 - 16) / 2 = 24.
    const int top = draw.rcItem.top + (draw.rcItem.bottom - draw.rcItem.top - images.Height()) / 2;
    ImageList_Draw(images.Handle(), item->ImageIndex, draw.hDC, draw.rcItem.left, top, ILD_TRANSPARENT);
    return true;
}
