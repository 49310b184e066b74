// The palette window: its design data and all its event handlers.
#include "GrinletUnit.h"

#include "Catalogue.h"
#include "platform/Clipboard.h"
#include "platform/Files.h"
#include "platform/Instrument.h"
#include "platform/Screen.h"
#include "platform/SysUtils.h"
#include "resources/ResourceIds.h"
#include "Placement.h"

#include <algorithm>

TGrinletForm* GrinletForm = nullptr;

namespace {

constexpr int kStatusBarHeight = 19;  // at 96 DPI, as all the design sizes

// The small pictures' strip drawn for a DPI.
TPictureStrip SmallPictureStrip(TDpi dpi) {
    const SmallPictureResources& set = SmallPicturesFor(dpi.Value());
    return {set.size, set.colour, set.mask, set.png};
}

std::wstring WideFromAscii(std::string_view text) { return std::wstring(text.begin(), text.end()); }

TMenuItem* AddMenuItem(TPopupMenu& menu, const wchar_t* name, const wchar_t* caption, TNotifyEvent onClick = {}) {
    auto item = std::make_unique<TMenuItem>();
    item->Name = name;
    item->Caption = caption;
    item->OnClick = std::move(onClick);
    return &menu.Add(std::move(item));
}

// A command item: never shown, run by invoking its click.
TMenuItem* AddCommandItem(TPopupMenu& menu, const wchar_t* name, TNotifyEvent onClick) {
    TMenuItem* item = AddMenuItem(menu, name, name, std::move(onClick));
    item->Visible = false;
    return item;
}

TMenuItem* AddTitleItem(TPopupMenu& menu, const wchar_t* name, const wchar_t* caption) {
    TMenuItem* item = AddMenuItem(menu, name, caption);
    item->Enabled = false;
    return item;
}

}  // namespace

TGrinletForm::TGrinletForm(TComponent* Owner) : TForm(Owner, WindowClass) {
    LoadDesignData();
    DoCreate();
}

TGrinletForm::~TGrinletForm() { DoDestroy(); }

void TGrinletForm::LoadDesignData() {
    Name = L"GrinletForm";
    SetCaption(L"Grinlet");
    SetBounds(192, 107, Dpi().Scale(120), Dpi().Scale(300));
    SetFont(-12, SHIFTJIS_CHARSET, L"ＭＳ Ｐゴシック");
    CreatePictureSets();
    CreateMainMenu();
    CreateTrayMenu();
    CreatePalette();
    instrument::Mark("palette");
    CreateTrayIcon();
    PopupMenu = Pop.get();
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
}

void TGrinletForm::CreatePictureSets() {
    ImgList = std::make_unique<TImageList>(Application->Instance(), true, SmallPictureStrip, Dpi());
    ImgList->Name = L"ImgList";
    // Never shown (the palette always shows small pictures), so drawn at one size only; opaque, so no mask.
    ImgListEmoji = std::make_unique<TImageList>(
        Application->Instance(), false, [](TDpi) { return TPictureStrip{32, nullptr, nullptr, IMGLISTEMOJI_PNG_NAME}; });
    ImgListEmoji->Name = L"ImgListEmoji";
}

void TGrinletForm::CreateMainMenu() {
    Pop = std::make_unique<TPopupMenu>();
    Pop->Name = L"Pop";
    TPopupMenu& menu = *Pop;
    pomMakeTrayPop = AddCommandItem(menu, L"pomMakeTrayPop", [this](TObject* s) { pomMakeTrayPopClick(s); });
    pomTrayMenuCmd = AddCommandItem(menu, L"pomTrayMenuCmd", [this](TObject* s) { pomTrayMenuCmdClick(s); });
    pomLoadIni = AddCommandItem(menu, L"pomLoadIni", [this](TObject* s) { pomLoadIniClick(s); });
    pomSaveIni = AddCommandItem(menu, L"pomSaveIni", [this](TObject* s) { pomSaveIniClick(s); });
    Grinlet1 = AddTitleItem(menu, L"Grinlet1", L"Grinlet");
    N2 = AddMenuItem(menu, L"N2", L"-");
    pomAbout = AddMenuItem(menu, L"pomAbout", L"バージョン情報(&A)...", [this](TObject* s) { pomAboutClick(s); });
    mnuUsage = AddMenuItem(menu, L"mnuUsage", L"使い方(&U)", [this](TObject* s) { mnuUsageClick(s); });
    mnuUsage->ShortCut = VK_F1;
    N1 = AddMenuItem(menu, L"N1", L"-");
    pomQuit = AddMenuItem(menu, L"pomQuit", L"終了(&X)", [this](TObject* s) { pomQuitClick(s); });
}

void TGrinletForm::CreateTrayMenu() {
    PopTray = std::make_unique<TPopupMenu>();
    PopTray->Name = L"PopTray";
    PopTray->Images = ImgList.get();
    pomTitTray = AddTitleItem(*PopTray, L"pomTitTray", L"Grinlet");
    pomTitTray->Tag = -1;
    N3 = AddTitleItem(*PopTray, L"N3", L"-");
}

void TGrinletForm::CreatePalette() {
    StsBar = std::make_unique<TStatusBar>(*this, kStatusBarHeight);
    StsBar->Name = L"StsBar";
    LView = std::make_unique<TListView>(*this);
    LView->Name = L"LView";
    LView->Align = TAlign::alClient;
    LView->SetViewStyle(TViewStyle::vsSmallIcon);
    LView->SetSmallImages(ImgList.get());
    // No state pictures: every item's state index is "none", and a state list would only reserve an
    // empty column beside each picture (under Wine it even hides the pictures).
    LView->SetLargeImages(ImgListEmoji.get());
    LView->SetHotTrack(true);
    LView->SetAutoArrange(true);
    LView->KeepLeftEdgeInView = true;
    LView->PopupMenu = Pop.get();
    for (const catalogue::Emoticon& entry : catalogue::Emoticons)
        LView->AddItem(WideFromAscii(entry.caption), WideFromAscii(entry.codes), entry.imageIndex);
    LView->OnDblClick = [this](TObject* s) { LViewDblClick(s); };
    LView->OnKeyUp = [this](TObject* s, unsigned short& key, TShiftState shift) { LViewKeyUp(s, key, shift); };
    LView->OnSelectItem = [this](TObject* s, TListItem* item, bool selected) { LViewSelectItem(s, item, selected); };
}

void TGrinletForm::CreateTrayIcon() {
    TrayIcon = std::make_unique<TTrayIcon>();
    TrayIcon->Name = L"TrayIcon";
    ReadProperty(TrayIcon->Name, L"Visible", [this] { TrayIcon->SetVisible(true); });
    TrayIcon->SetHint(L"Grinlet");
    TrayIcon->PopupMenu = Pop.get();
    TrayIcon->RestoreOn = TTrayIconMessage::imDoubleClick;
    TrayIcon->PopupMenuOn = TTrayIconMessage::imRightClickUp;
    TrayIcon->OnMouseDown = [this](TObject* s, TMouseButton button, TShiftState shift, int x, int y) {
        TrayIconMouseDown(s, button, shift, x, y);
    };
    TrayIcon->OnKeySelect = [this](TObject* s, int x, int y) { TrayIconKeySelect(s, x, y); };
    TrayIcon->OnContextMenu = [this](TObject* s, int x, int y) { TrayIconContextMenu(s, x, y); };
}

LRESULT TGrinletForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The session ends: Windows may end the process before the window is ever destroyed, so the
    // placement is saved now (and again, unchanged, should shutdown still get that far).
    if (message == WM_ENDSESSION && wParam) Guarded([&] { pomSaveIni->Click(); });
    return TForm::WndProc(message, wParam, lParam);
}

void TGrinletForm::FormCreate(TObject*) {
    pomLoadIni->Click();
    // Started minimised, the window stays in the tray until it is first restored; its menu is used before then.
    if (Application->StartsMinimized()) pomMakeTrayPop->Click();
}

void TGrinletForm::FormShow(TObject*) {
    LView->SetReadOnly(true);
    pomMakeTrayPop->Click();
}

void TGrinletForm::FormDestroy(TObject*) { pomSaveIni->Click(); }

void TGrinletForm::LViewDblClick(TObject*) {
    if (LView->SelCount() < 1) return;
    const TListItem* item = LView->Selected();
    if (item && !item->SubItems.empty()) CopyEmoticonCode(*item);
}

void TGrinletForm::LViewKeyUp(TObject* Sender, unsigned short& Key, TShiftState) {
    if (Key == VK_RETURN && LView->SelCount() > 0) LViewDblClick(Sender);
}

void TGrinletForm::LViewSelectItem(TObject*, TListItem*, bool) { StsBar->SetSimpleText(L""); }

void TGrinletForm::CopyEmoticonCode(const TListItem& Item) {
    const std::wstring& source = Item.SubItems.front();
    StsBar->SetSimpleText(source);
    Clipboard().SetAsText(catalogue::CopiedText(AnsiFromWide(source)));
}

void TGrinletForm::pomQuitClick(TObject*) { Close(); }

void TGrinletForm::pomAboutClick(TObject*) {
    const std::wstring text = std::wstring(L"<< Grinlet >> ver.0.02 \n\n") +
                              L"MSN Messenger 用、絵文字入力補助ソフトです。(笑)\n" +
                              L"\n" +
                              L"個人の責任で使用して下さい。\n\n" +
                              L"\t\t\tGrinlet (c) 2026";
    Application->MessageBox(text, L"Grinlet", 0);
}

void TGrinletForm::mnuUsageClick(TObject*) {
    // Windows 10 and later have no WinHelp viewer, nor has a system without winhlp32.exe: there the same help
    // opens as a page in the user's browser. Both paths are rebuilt each time: the files sit beside the program,
    // whatever the current directory.
    if (WindowsVersion().Major >= 10 || Application->HelpViewer.empty()) {
        Application->OpenDocument(PathBesideProgram(L"Grinlet.html"));
        return;
    }
    Application->HelpFile = PathBesideProgram(L"Grinlet.hlp");
    Application->HelpCommand(HELP_CONTENTS, 0);
}

// The window's placement lives beside the program, whatever the current directory.
constexpr wchar_t kPlacementFile[] = L"Grinlet.ini";

void TGrinletForm::pomLoadIniClick(TObject*) {
    std::string bytes;
    try {
        bytes = LoadFileBytes(PathBesideProgram(kPlacementFile), settings::kLargestFile);
    } catch (const EFOpenError&) {
        // No file yet (a first run), one that cannot be opened, or one far too large for a placement file: the
        // defaults apply.
    }
    // The file holds screen pixels and is restored as saved; only the default size is a design size, scaled to
    // the window's DPI.
    settings::Placement defaults;
    defaults.width = GrinletForm->Dpi().Scale(defaults.width);
    defaults.height = GrinletForm->Dpi().Scale(defaults.height);
    const settings::Placement placement = settings::ReadPlacement(settings::SplitLines(bytes), defaults);
    // Left, top, width and height in one move: the window is not shown yet, so no step in between is ever seen.
    GrinletForm->SetBounds(placement.left, placement.top, placement.width, placement.height);
    // A monitor removed since, or a file from another machine, must not leave the window where no screen shows it.
    const RECT bounds = GrinletForm->BoundsRect();
    const RECT reachable = ReachableRect(bounds);
    if (!EqualRect(&bounds, &reachable))
        GrinletForm->SetBounds(reachable.left, reachable.top, reachable.right - reachable.left,
                               reachable.bottom - reachable.top);
}

void TGrinletForm::pomSaveIniClick(TObject*) {
    const settings::Placement placement{GrinletForm->Left(), GrinletForm->Top(), GrinletForm->Width(),
                                        GrinletForm->Height()};
    SaveFileBytes(PathBesideProgram(kPlacementFile), settings::WritePlacement(placement));
}

void TGrinletForm::pomMakeTrayPopClick(TObject*) {
    // The emoticons' items are those with a picture: the ones the menu already holds are not added again.
    const auto held = std::count_if(PopTray->Items.begin(), PopTray->Items.end(),
                                    [](const auto& item) { return item->ImageIndex >= 0; });
    for (int i = static_cast<int>(held); i < LView->ItemCount(); ++i) {
        auto item = std::make_unique<TMenuItem>();
        item->Caption = LView->Items()[i]->Caption;
        item->OnClick = [this](TObject* s) { pomTrayMenuCmdClick(s); };
        item->ImageIndex = i;
        item->Tag = i;
        PopTray->Add(std::move(item));
    }
}

void TGrinletForm::pomTrayMenuCmdClick(TObject* Sender) {
    CopyEmoticonCode(*LView->Items().at(static_cast<TMenuItem*>(Sender)->Tag));
}

void TGrinletForm::TrayIconMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    POINT cursor{};
    GetCursorPos(&cursor);
    // A middle press makes the window the foreground window and opens nothing.
    TPopupMenu* const menu = Button == TMouseButton::mbLeft    ? PopTray.get()
                             : Button == TMouseButton::mbRight ? Pop.get()
                                                               : nullptr;
    PopupFromTray(menu, cursor);
}

// Enter or Space on the icon: the emoticon menu, beside the icon, as a left click opens it at the pointer.
void TGrinletForm::TrayIconKeySelect(TObject*, int X, int Y) {
    PopupFromTray(PopTray.get(), {X, Y}, TrayIcon->ScreenRect());
}

// The menu key or Shift+F10 on the icon: the main menu, beside the icon.
void TGrinletForm::TrayIconContextMenu(TObject*, int X, int Y) {
    PopupFromTray(Pop.get(), {X, Y}, TrayIcon->ScreenRect());
}

void TGrinletForm::PopupFromTray(TPopupMenu* menu, POINT at, std::optional<RECT> keepClear) {
    // The menu's owner must be the foreground window, or the menu stays open when the user clicks elsewhere.
    SetForegroundWindow(GrinletForm->Handle());
    if (menu) menu->Popup(at.x, at.y, keepClear);
}
