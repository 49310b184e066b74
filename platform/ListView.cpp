// The list view control and its events.
#include "ListView.h"

#include "Application.h"
#include "ImageList.h"

#include <algorithm>

namespace {
const UINT kScrollToLeftEdge = WM_APP + 0x100;  // posted to the list itself
}

TListView::TListView(TForm& parent)
    : TControl(parent, WC_LISTVIEWW, WS_TABSTOP | LVS_ICON | LVS_SINGLESEL | LVS_SHAREIMAGELISTS | LVS_EDITLABELS,
               WS_EX_CLIENTEDGE) {}

TListItem& TListView::AddItem(std::wstring caption, std::wstring subItem, int imageIndex) {
    auto item = std::make_unique<TListItem>();
    item->Caption = std::move(caption);
    item->SubItems.push_back(std::move(subItem));
    item->ImageIndex = imageIndex;
    item->Index = static_cast<int>(items_.size());
    LVITEMW row{};
    row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    row.iItem = item->Index;
    row.pszText = item->Caption.data();
    row.iImage = imageIndex;
    row.lParam = item->Index;
    if (ListView_InsertItem(Handle(), &row) < 0) throw EOutOfResources(L"Error adding list item");
    items_.push_back(std::move(item));
    return *items_.back();
}

int TListView::ItemCount() const { return ListView_GetItemCount(Handle()); }

TListItem* TListView::Selected() const {
    const int index = ListView_GetNextItem(Handle(), -1, LVNI_SELECTED);
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].get() : nullptr;
}

int TListView::SelCount() const { return static_cast<int>(ListView_GetSelectedCount(Handle())); }

void TListView::SelectItem(int index) {
    ListView_SetItemState(Handle(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (index >= 0)
        ListView_SetItemState(Handle(), index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void TListView::SetViewStyle(TViewStyle style) {
    const DWORD view = style == TViewStyle::vsSmallIcon ? LVS_SMALLICON : LVS_ICON;
    const LONG_PTR current = GetWindowLongPtrW(Handle(), GWL_STYLE);
    SetWindowLongPtrW(Handle(), GWL_STYLE, (current & ~LVS_TYPEMASK) | view);
}

void TListView::SetImages(int which, TImageList* images) {
    ListView_SetImageList(Handle(), images ? images->Handle() : nullptr, which);
}

void TListView::SetSmallImages(TImageList* images) {
    smallImages_ = images;
    if (images) images->ChangeDpi(Dpi());
    SetImages(LVSIL_SMALL, images);
}

void TListView::ChangeDpi(TDpi dpi) {
    const bool changed = dpi != Dpi();
    TControl::ChangeDpi(dpi);
    if (smallImages_) {
        const int before = smallImages_->Width();
        smallImages_->ChangeDpi(dpi);
        if (smallImages_->Width() != before) {
            // The same list at another size: the control takes the pictures' new size only when it is given a list.
            SetImages(LVSIL_SMALL, nullptr);
            SetImages(LVSIL_SMALL, smallImages_);
        }
    }
    if (changed) MeasureItemsAgain();
}

template <class Change>
void TListView::ChangeStyleUnseen(Change change) {
    // Turning the drawing off clears WS_VISIBLE, and turning it on sets it again: the change reads the style only
    // once the drawing is off, or writing it back would turn the drawing on in the middle of the change.
    const bool visible = (GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible) DefWindowProcW(Handle(), WM_SETREDRAW, FALSE, 0);
    change();
    if (visible) {
        DefWindowProcW(Handle(), WM_SETREDRAW, TRUE, 0);
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
}

void TListView::MeasureItemsAgain() {
    // A list view measures its items' captions as they are added and when its view changes, not when its font
    // does: the captions, now in the font for the new DPI, would be cut at their old width. A change of view and
    // back measures them again.
    ChangeStyleUnseen([this] {
        const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
        const DWORD view = style & LVS_TYPEMASK;
        SetWindowLongPtrW(Handle(), GWL_STYLE, (style & ~LVS_TYPEMASK) | (view == LVS_ICON ? LVS_SMALLICON : LVS_ICON));
        SetWindowLongPtrW(Handle(), GWL_STYLE, style);
    });
}

void TListView::SetLargeImages(TImageList* images) { SetImages(LVSIL_NORMAL, images); }
void TListView::SetHotTrack(bool hotTrack) { SetExtendedStyleBit(LVS_EX_TRACKSELECT, hotTrack); }
void TListView::SetAutoArrange(bool autoArrange) { SetStyleBit(LVS_AUTOARRANGE, autoArrange); }
void TListView::SetReadOnly(bool readOnly) {
    if (readOnly == ReadOnly()) return;  // no style change: nothing to lay out or draw again
    // A list view lays itself out again, scroll bars and all, at any change of its style, which under Wine costs
    // as much as its first layout while it is visible. Label editing changes nothing that is drawn.
    ChangeStyleUnseen([&] { SetStyleBit(LVS_EDITLABELS, !readOnly); });
}
bool TListView::ReadOnly() const { return !(GetWindowLongPtrW(Handle(), GWL_STYLE) & LVS_EDITLABELS); }

void TListView::SetStyleBit(DWORD bit, bool on) {
    const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    SetWindowLongPtrW(Handle(), GWL_STYLE, on ? (style | bit) : (style & ~static_cast<LONG_PTR>(bit)));
}

void TListView::SetExtendedStyleBit(DWORD bit, bool on) {
    ListView_SetExtendedListViewStyleEx(Handle(), bit, on ? bit : 0);
}

bool TListView::Notify(const NMHDR& header, LRESULT& result) {
    switch (header.code) {
    case NM_DBLCLK:
        if (OnDblClick) OnDblClick(this);
        return true;
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        const bool selectionChanged =
            (change.uChanged & LVIF_STATE) && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED);
        // The list scrolls an item into view after telling of its change: return to the left edge after that.
        if (selectionChanged && KeepLeftEdgeInView) PostMessageW(Handle(), kScrollToLeftEdge, 0, 0);
        if (selectionChanged && change.iItem >= 0 && change.iItem < static_cast<int>(items_.size()) && OnSelectItem)
            OnSelectItem(this, items_[change.iItem].get(), (change.uNewState & LVIS_SELECTED) != 0);
        return true;
    }
    case LVN_BEGINLABELEDITW:
    case LVN_BEGINLABELEDITA:
        result = ReadOnly();  // non-zero refuses the edit
        return true;
    }
    return false;
}

POINT TListView::ContextMenuAnchor() const {
    const int selected = ListView_GetNextItem(Handle(), -1, LVNI_SELECTED);
    RECT entry{};
    if (selected < 0 || !ListView_GetItemRect(Handle(), selected, &entry, LVIR_SELECTBOUNDS))
        return TControl::ContextMenuAnchor();
    // An entry scrolled partly out of view: the menu still opens beside the list, not somewhere it does not show.
    RECT client;
    GetClientRect(Handle(), &client);
    POINT at{std::clamp(entry.left, client.left, client.right), std::clamp(entry.bottom, client.top, client.bottom)};
    ClientToScreen(Handle(), &at);
    return at;
}

void TListView::ScrollToLeftEdge() {
    const int position = GetScrollPos(Handle(), SB_HORZ);  // pixels, in the icon views
    if (position > 0) ListView_Scroll(Handle(), -position, 0);
}

bool TListView::TrackKey(UINT message, WPARAM key, LPARAM keyData) {
    const size_t code = key & 0xFF;
    switch (message) {
    case WM_KEYDOWN:
        // Only a fresh press counts: the repeats of a key first pressed in another window arrive here
        // once that window has gone, but that press was not this list's.
        if (!(keyData & (1 << 30))) keysPressedHere_.set(code);
        return false;
    case WM_KEYUP: {
        const bool pressedHere = keysPressedHere_.test(code);
        keysPressedHere_.reset(code);
        return pressedHere;
    }
    case WM_KILLFOCUS:
        keysPressedHere_.reset();
        return false;
    }
    return false;
}

LRESULT TListView::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kScrollToLeftEdge) {
        ScrollToLeftEdge();
        return 0;
    }
    const bool releasedKeyWentDownHere = TrackKey(message, wParam, lParam);
    if (message == WM_KEYUP && releasedKeyWentDownHere && OnKeyUp) {
        unsigned short key = static_cast<unsigned short>(wParam);
        OnKeyUp(this, key, KeyboardShiftState());
        if (key == 0) return 0;
    }
    return TControl::WndProc(message, wParam, lParam);
}
