// The palette window: its design data and all its event handlers.
#include "GrinletUnit.h"

#include "Catalogue.h"
#include "platform/Clipboard.h"
#include "platform/SysUtils.h"
#include "resources/ResourceIds.h"

TGrinletForm* GrinletForm = nullptr;

namespace {

constexpr int kStatusBarHeight = 19;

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

TGrinletForm::TGrinletForm(TComponent* Owner) : TForm(Owner, L"TGrinletForm") {
    LoadDesignData();
    DoCreate();
}

TGrinletForm::~TGrinletForm() { DoDestroy(); }

void TGrinletForm::LoadDesignData() {
    Name = L"GrinletForm";
    SetCaption(L"Grinlet");
    SetBounds(192, 107, 120, 300);
    SetFont(-12, SHIFTJIS_CHARSET, L"ＭＳ Ｐゴシック");
    CreatePictureSets();
    CreateMainMenu();
    CreateTrayMenu();
    CreatePalette();
    PopupMenu = Pop.get();
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
}

void TGrinletForm::CreatePictureSets() {
    ImgList = std::make_unique<TImageList>(16, 16, true);
    ImgList->Name = L"ImgList";
    ImgList->AddStrip(IMGLIST_COLOUR_NAME, IMGLIST_MASK_NAME);
    ImgListEmoji = std::make_unique<TImageList>(32, 32, false);
    ImgListEmoji->Name = L"ImgListEmoji";
    ImgListEmoji->AddStrip(IMGLISTEMOJI_COLOUR_NAME, nullptr);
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
    LView->SetStateImages(ImgList.get());
    LView->SetLargeImages(ImgListEmoji.get());
    LView->SetHotTrack(true);
    LView->SetAutoArrange(true);
    LView->PopupMenu = Pop.get();
    for (const catalogue::Emoticon& entry : catalogue::Emoticons)
        LView->AddItem(WideFromAscii(entry.caption), WideFromAscii(entry.codes), entry.imageIndex);
    LView->OnDblClick = [this](TObject* s) { LViewDblClick(s); };
    LView->OnKeyUp = [this](TObject* s, unsigned short& key, TShiftState shift) { LViewKeyUp(s, key, shift); };
    LView->OnSelectItem = [this](TObject* s, TListItem* item, bool selected) { LViewSelectItem(s, item, selected); };
}

void TGrinletForm::FormCreate(TObject*) { pomLoadIni->Click(); }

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

// Commands whose work is still to come.
void TGrinletForm::pomMakeTrayPopClick(TObject*) {}
void TGrinletForm::pomTrayMenuCmdClick(TObject*) {}
void TGrinletForm::pomLoadIniClick(TObject*) {}
void TGrinletForm::pomSaveIniClick(TObject*) {}
void TGrinletForm::pomAboutClick(TObject*) {}
void TGrinletForm::mnuUsageClick(TObject*) {}
