// The list view control: items with a caption, sub-items and a picture, and the events the
// program handles (double click, key release, selection change).
#pragma once

#include "Control.h"

#include <bitset>
#include <memory>
#include <string>
#include <vector>

class TImageList;
class TListView;

class TListItem {
public:
    std::wstring Caption;
    std::vector<std::wstring> SubItems;
    int ImageIndex = -1;
    int Index = 0;
};

using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;

enum class TViewStyle { vsIcon, vsSmallIcon };

class TListView : public TControl {
public:
    explicit TListView(TForm& parent);

    TListItem& AddItem(std::wstring caption, std::wstring subItem, int imageIndex);
    const std::vector<std::unique_ptr<TListItem>>& Items() const { return items_; }
    int ItemCount() const;  // as the control holds them

    TListItem* Selected() const;  // the first selected item, or null
    int SelCount() const;
    void SelectItem(int index);   // selects and focuses one item (-1: none)

    void SetViewStyle(TViewStyle style);
    void SetSmallImages(TImageList* images);
    void SetLargeImages(TImageList* images);
    void SetHotTrack(bool hotTrack);
    void SetAutoArrange(bool autoArrange);
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const;

    // After the selection moves, scroll back to the left edge: in a window narrower than its widest
    // caption, the list would otherwise scroll sideways to show that caption whole and hide every picture.
    bool KeepLeftEdgeInView = false;

    TNotifyEvent OnDblClick;
    // Raised only for a key whose press this list received too: a press that another window took
    // (the Enter that closed a message box, say) releases no key here.
    TKeyEvent OnKeyUp;
    TLVSelectItemEvent OnSelectItem;

    bool Notify(const NMHDR& header, LRESULT& result) override;
    // Its small pictures follow to the size drawn for the DPI, and its items are measured again in the new font.
    void ChangeDpi(TDpi dpi) override;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Below-left of the selected entry's picture and caption, as Windows' own lists open a keyboard's context
    // menu; the list's corner while nothing is selected.
    POINT ContextMenuAnchor() const override;

private:
    void SetImages(int which, TImageList* images);
    void SetStyleBit(DWORD bit, bool on);
    void SetExtendedStyleBit(DWORD bit, bool on);
    void ScrollToLeftEdge();
    void MeasureItemsAgain();  // after a change of font or pictures
    // Makes a change of style with the window's drawing off (the window's own switch: the list's would lay out again
    // itself), then draws the list once, as it would have been anyway.
    template <class Change>
    void ChangeStyleUnseen(Change change);
    // Notes the keys pressed here; for a release, tells whether its press came here too.
    bool TrackKey(UINT message, WPARAM key, LPARAM keyData);

    TImageList* smallImages_ = nullptr;
    std::vector<std::unique_ptr<TListItem>> items_;
    std::bitset<256> keysPressedHere_;  // by virtual-key code, until released or the focus leaves
};
