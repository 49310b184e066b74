// Popup menus and their items.
#include "Menus.h"

#include "Application.h"
#include "ImageList.h"

#include <windowsx.h>

std::function<UINT(HMENU, int, int, HWND)> TPopupMenu::TrackFunction = [](HMENU menu, int x, int y, HWND owner) {
    return static_cast<UINT>(TrackPopupMenuEx(
        menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, x, y, owner, nullptr));
};

std::wstring ShortCutToText(TShortCut shortCut) {
    std::wstring text;
    if (shortCut & scCtrl) text += L"Ctrl+";
    if (shortCut & scAlt) text += L"Alt+";
    if (shortCut & scShift) text += L"Shift+";
    const UINT key = shortCut & 0xFF;
    if (key >= VK_F1 && key <= VK_F24) return text + L"F" + std::to_wstring(key - VK_F1 + 1);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return text + static_cast<wchar_t>(key);
    return {};
}

void TMenuItem::Click() {
    if (Enabled && OnClick) OnClick(this);
}

HBITMAP TMenuItem::Picture(const TImageList& images) {
    if (!picture_) picture_ = images.AlphaBitmap(ImageIndex);
    return picture_.get();
}

TMenuItem& TPopupMenu::Add(std::unique_ptr<TMenuItem> item) {
    Items.push_back(std::move(item));
    return *Items.back();
}

UniqueMenu TPopupMenu::BuildMenu() {
    UniqueMenu menu(CreatePopupMenu());
    if (!menu) throw EOutOfResources(L"Error creating menu");
    for (size_t i = 0; i < Items.size(); ++i) {
        TMenuItem& item = *Items[i];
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
        if (Images && item.ImageIndex >= 0 && !item.IsLine()) {
            info.fMask |= MIIM_BITMAP;
            info.hbmpItem = item.Picture(*Images);
        }
        InsertMenuItemW(menu.get(), GetMenuItemCount(menu.get()), TRUE, &info);
    }
    return menu;
}

void TPopupMenu::Popup(int x, int y) {
    const HWND owner = Application->Handle();
    UniqueMenu menu = BuildMenu();
    const UINT command = TrackFunction(menu.get(), x, y, owner);
    // Lets the menu's modal loop end properly when the owner was made foreground just for it.
    PostMessageW(owner, WM_NULL, 0, 0);
    if (command == 0 || command > Items.size()) return;
    TMenuItem& chosen = *Items[command - 1];
    Guarded([&] { chosen.Click(); });
}

bool TPopupMenu::IsShortCut(WORD key, TShiftState shift) {
    TShortCut pressed = key;
    if (shift & static_cast<unsigned>(TShiftFlag::Shift)) pressed |= scShift;
    if (shift & static_cast<unsigned>(TShiftFlag::Ctrl)) pressed |= scCtrl;
    if (shift & static_cast<unsigned>(TShiftFlag::Alt)) pressed |= scAlt;
    for (const auto& item : Items) {
        if (item->ShortCut == pressed && item->Enabled) {
            item->Click();
            return true;
        }
    }
    return false;
}
