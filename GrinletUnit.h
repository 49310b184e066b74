// The palette window: its components, its design data and all its event handlers.
#pragma once

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/ImageList.h"
#include "platform/ListView.h"
#include "platform/Menus.h"
#include "platform/StatusBar.h"
#include "platform/TrayIcon.h"

#include <memory>
#include <optional>

class TGrinletForm : public TForm {
public:
    explicit TGrinletForm(TComponent* Owner);
    ~TGrinletForm() override;
    static constexpr wchar_t WindowClass[] = L"TGrinletForm";

    // Components, created from the design data and owned by the window (menu items by their menus).
    std::unique_ptr<TImageList> ImgList;
    std::unique_ptr<TImageList> ImgListEmoji;
    std::unique_ptr<TPopupMenu> Pop;
    TMenuItem* pomMakeTrayPop = nullptr;
    TMenuItem* pomTrayMenuCmd = nullptr;
    TMenuItem* pomLoadIni = nullptr;
    TMenuItem* pomSaveIni = nullptr;
    TMenuItem* Grinlet1 = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* pomAbout = nullptr;
    TMenuItem* mnuUsage = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* pomQuit = nullptr;
    std::unique_ptr<TPopupMenu> PopTray;
    TMenuItem* pomTitTray = nullptr;
    TMenuItem* N3 = nullptr;
    std::unique_ptr<TTrayIcon> TrayIcon;  // destroyed before the menus it opens
    std::unique_ptr<TStatusBar> StsBar;
    std::unique_ptr<TListView> LView;

    // Event handlers.
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void LViewDblClick(TObject* Sender);
    void LViewKeyUp(TObject* Sender, unsigned short& Key, TShiftState Shift);
    void LViewSelectItem(TObject* Sender, TListItem* Item, bool Selected);
    void pomQuitClick(TObject* Sender);
    void pomMakeTrayPopClick(TObject* Sender);
    void pomTrayMenuCmdClick(TObject* Sender);
    void TrayIconMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void TrayIconKeySelect(TObject* Sender, int X, int Y);
    void TrayIconContextMenu(TObject* Sender, int X, int Y);
    void pomLoadIniClick(TObject* Sender);
    void pomSaveIniClick(TObject* Sender);
    void pomAboutClick(TObject* Sender);
    void mnuUsageClick(TObject* Sender);

    // Shows an entry's codes in the status bar and puts its preferred code on the clipboard.
    void CopyEmoticonCode(const TListItem& Item);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LoadDesignData();
    void CreatePictureSets();
    void CreateMainMenu();
    void CreateTrayMenu();
    void CreatePalette();
    void CreateTrayIcon();
    // A menu opened from the icon: at a point, and, opened from the keyboard, clear of the icon where it is known.
    void PopupFromTray(TPopupMenu* menu, POINT at, std::optional<RECT> keepClear = std::nullopt);
};

extern TGrinletForm* GrinletForm;
