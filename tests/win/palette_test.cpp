// The palette as a user meets it: its items, copying with double click and Enter, the status bar,
// and a clipboard that another program holds open.
#include "GrinletFixture.h"

#include "Catalogue.h"

#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Each test starts with the form created and shown and with "before" on the clipboard, so a
// clipboard nobody wrote to can be told from one that was copied to. Select calls the control
// directly, DoubleClick sends the form a notification, and the key helpers post to the list and
// pump, so their effects have been handled when they return and a test can look at the clipboard,
// the status or boxes_ straight away.
class PaletteTest : public GrinletFixture {
protected:
    void SetUp() override {
        GrinletFixture::SetUp();
        CreateForm();
        ShowForm();
        SetClipboardTextDirectly("before");
    }

    HWND List() { return Form().LView->Handle(); }
    std::wstring Status() { return Form().StsBar->SimpleText(); }

    void Select(int index) {
        Form().LView->SelectItem(index);
        Pump();
    }

    // The notification is sent, not posted, so the form has handled it when this returns and no
    // Pump is needed. iItem is -1, as for a double click beside the items: what gets copied can
    // only come from the selection, which no mouse message has touched.
    void DoubleClick() {
        NMITEMACTIVATE activate{};
        activate.hdr = {List(), static_cast<UINT_PTR>(GetDlgCtrlID(List())), static_cast<UINT>(NM_DBLCLK)};
        activate.iItem = -1;
        SendMessageW(Form().Handle(), WM_NOTIFY, activate.hdr.idFrom, reinterpret_cast<LPARAM>(&activate));
    }

    // Keys pressed and released in the list, as the keyboard delivers them (through the message loop).
    void ReleaseKey(WPARAM key, bool extended = false) {
        // A WM_KEYUP carries bits 30 and 31 set: the key was down before, and it is now going up.
        // For the main Enter key the whole value is 0xC01C0001.
        PostMessageW(List(), WM_KEYUP, key, KeyData(key, extended) | 0xC0000000u);
        Pump();
    }

    void PressKey(WPARAM key, bool extended = false, bool repeat = false) {
        // Bit 30 says that the key was already down before this message. It is the one thing that
        // tells an automatic repeat from a first press, as the repeat count in the low word stays
        // 1 either way.
        PostMessageW(List(), WM_KEYDOWN, key, KeyData(key, extended) | (repeat ? 1u << 30 : 0));
        Pump();
    }

    void PressAndRelease(WPARAM key, bool extended = false) {
        PressKey(key, extended);
        ReleaseKey(key, extended);
    }

    // Builds the part of lParam that presses and releases share: a repeat count of 1 in the low
    // word, the scan code from bit 16 and the extended flag in bit 24. Enter has scan code 0x1C,
    // so the main key gives 0x001C0001 and the keypad's gives 0x011C0001.
    static LPARAM KeyData(WPARAM key, bool extended) {
        const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
        return 1 | (scan << 16) | (extended ? 1u << 24 : 0);
    }
};

std::wstring ItemText(HWND list, int item, int subItem = 0) {
    wchar_t text[64] = {};
    // The 63 counts the terminating NUL, so a caption of more than 62 characters comes back cut
    // and fails its comparison; it cannot run past the array.
    ListView_GetItemText(list, item, subItem, text, 63);
    return text;
}

int ItemImage(HWND list, int item) {
    LVITEMW row{};
    row.mask = LVIF_IMAGE;
    row.iItem = item;
    ListView_GetItem(list, &row);
    return row.iImage;
}

// Each char becomes one wchar_t by itself, with no code page in between, so this is right for
// ASCII text only.
std::wstring Wide(std::string_view text) { return std::wstring(text.begin(), text.end()); }

// The styles a window is given, as it is told of them.
std::vector<DWORD> stylesGiven;
// A hook procedure is given no pointer of the caller's, so the window to watch goes in, and the
// styles seen come out, through these two variables. Set this one before the hook is installed.
HWND styledWindow = nullptr;

LRESULT CALLBACK RecordStylesGiven(int code, WPARAM wParam, LPARAM lParam) {
    const auto& call = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The hook sees what is sent to every window of the thread, so the list has to be picked out
    // here. In WM_STYLECHANGED wParam tells the ordinary styles from the extended ones, and
    // changes of the latter are left out.
    if (code == HC_ACTION && call.hwnd == styledWindow && call.message == WM_STYLECHANGED && call.wParam == GWL_STYLE)
        stylesGiven.push_back(reinterpret_cast<const STYLESTRUCT*>(call.lParam)->styleNew);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

constexpr LPARAM kContextMenuFromKeyboard = -1;  // the point (-1, -1): the menu key or Shift+F10

constexpr int kEntries = static_cast<int>(catalogue::Count);

// The entry's number ties everything together: entry i is item i and uses picture i in the image
// lists. The other tests rely on this when they select by a bare number. Caption and picture are
// asked of the control itself, the codes of the wrapper's Items.
TEST_F(PaletteTest, ListsTheCataloguesEmoticonsInOrder) {
    ASSERT_EQ(ListView_GetItemCount(List()), kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const auto& entry = catalogue::Emoticons[i];
        EXPECT_EQ(ItemText(List(), i), Wide(entry.caption));
        EXPECT_EQ(ItemImage(List(), i), i);
        EXPECT_EQ(Form().LView->Items()[i]->SubItems, std::vector<std::wstring>{Wide(entry.codes)});
    }
    const LONG_PTR style = GetWindowLongPtrW(List(), GWL_STYLE);
    // The view is a number in a two-bit field, not a flag. Small icons are 2 and the list view is
    // 3, so testing the bit alone would accept the list view as well.
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_SMALLICON);
    EXPECT_TRUE(style & LVS_SINGLESEL);
    EXPECT_TRUE(style & LVS_AUTOARRANGE);
    EXPECT_FALSE(style & LVS_SHOWSELALWAYS);  // the selection hides while the list is not focused
    EXPECT_FALSE(style & LVS_EDITLABELS);     // read-only once shown
    EXPECT_TRUE(ListView_GetExtendedListViewStyle(List()) & LVS_EX_TRACKSELECT);
    EXPECT_EQ(ListView_GetImageList(List(), LVSIL_SMALL), Form().ImgList->Handle());
    EXPECT_EQ(ListView_GetImageList(List(), LVSIL_NORMAL), Form().ImgListEmoji->Handle());
}

// Counts the pixels of an item's picture area that are not the list's background.
int PaintedPixelsInIcon(HWND list, int item) {
    RECT client, icon{};
    GetClientRect(list, &client);
    // LVM_GETITEMRECT reads the wanted part of the item from the left field and then overwrites
    // the whole rectangle with the answer, so this has to be set just before the message.
    icon.left = LVIR_ICON;
    SendMessageW(list, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&icon));
    const HDC screen = GetDC(list);
    const HDC memory = CreateCompatibleDC(screen);
    // Made to match the screen's DC, not the memory one: a new memory DC holds a monochrome bitmap
    // of one pixel, and a bitmap compatible with it would be monochrome too.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    // Drawing into the bitmap keeps other windows over the palette out of the count. The
    // background is asked for as well, since without it the untouched pixels would hold whatever
    // the bitmap started with and not the list's colour.
    SendMessageW(list, WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
    const COLORREF background = ListView_GetBkColor(list);
    int painted = 0;
    for (int y = icon.top; y < icon.bottom; ++y)
        for (int x = icon.left; x < icon.right; ++x)
            if (GetPixel(memory, x, y) != background) ++painted;
    // A bitmap cannot be deleted while it is selected into a DC, so the previous one goes back in
    // first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(list, screen);
    return painted;
}

TEST_F(PaletteTest, EveryItemShowsItsPicture) {
    for (int i : {0, 8, kEntries - 1}) EXPECT_GT(PaintedPixelsInIcon(List(), i), 40) << "item " << i;
}

TEST_F(PaletteTest, ClickingAWideCaptionKeepsThePicturesInView) {
    RECT label{};
    label.left = LVIR_LABEL;
    SendMessageW(List(), LVM_GETITEMRECT, 9, reinterpret_cast<LPARAM>(&label));  // "Thumb Down", the widest
    const LPARAM at = MAKELPARAM((label.left + label.right) / 2, (label.top + label.bottom) / 2);
    // Both messages are in the queue before Pump runs, so the button's release is already waiting
    // if the list looks for it while it is still handling the press.
    PostMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(List(), WM_LBUTTONUP, 0, at);
    Pump();
    // Shows that the click reached the item. Had it missed, the list would not have moved either,
    // and the two checks below would prove nothing.
    ASSERT_EQ(Form().LView->Selected(), Form().LView->Items()[9].get());
    EXPECT_EQ(GetScrollPos(List(), SB_HORZ), 0);
    EXPECT_GT(PaintedPixelsInIcon(List(), 9), 40);
}

TEST_F(PaletteTest, PictureSetsHoldOnePictureOfTheirSizeForEachEntry) {
    int width = 0, height = 0;
    EXPECT_EQ(ImageList_GetImageCount(Form().ImgList->Handle()), kEntries);
    ImageList_GetIconSize(Form().ImgList->Handle(), &width, &height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(ImageList_GetImageCount(Form().ImgListEmoji->Handle()), kEntries);
    ImageList_GetIconSize(Form().ImgListEmoji->Handle(), &width, &height);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 32);
}

// The large pictures as the list draws them: opaque (the same pixels on two backgrounds), with no mask, and exactly
// the pictures the former 24-bit bitmap held (the hash is of that bitmap's pixels, taken as tests/host/pictures_test.cpp
// takes it: for each pixel of the strip, rows from the top, 1 and its red, green and blue). The hash holds the 23
// pictures that bitmap held, never written again; a new emoticon's picture comes after them.
TEST_F(PaletteTest, TheLargePicturesAreOpaqueAndThoseTheyAlwaysWere) {
    const HIMAGELIST large = Form().ImgListEmoji->Handle();
    ASSERT_EQ(ImageList_GetImageCount(large), kEntries);
    IMAGEINFO info{};
    ASSERT_TRUE(ImageList_GetImageInfo(large, 0, &info));
    EXPECT_EQ(info.hbmMask, nullptr) << "opaque pictures need no mask";

    constexpr int kFormerPictures = 23, kSize = 32, kStripWidth = kFormerPictures * kSize;
    BITMAPINFO format = TopDownRgb32(kSize, kSize);
    const HDC dc = CreateCompatibleDC(nullptr);
    std::uint32_t* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    ASSERT_TRUE(bitmap && bits);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    std::vector<std::uint32_t> strip(static_cast<std::size_t>(kStripWidth) * kSize);
    // Counts the pixels that differ between the two backgrounds. A transparent or half-transparent
    // pixel takes on some of the colour behind it, so it comes out differently on white and on the
    // near-black, while an opaque one is the same on both.
    int showingThrough = 0;
    for (int picture = 0; picture < kEntries; ++picture) {
        std::vector<std::uint32_t> onWhite;
        for (const COLORREF background : {RGB(255, 255, 255), RGB(1, 2, 3)}) {
            const HBRUSH brush = CreateSolidBrush(background);
            const RECT all{0, 0, kSize, kSize};
            FillRect(dc, &all, brush);
            DeleteObject(brush);
            EXPECT_TRUE(ImageList_Draw(large, picture, dc, 0, 0, ILD_TRANSPARENT));
            // GDI may hold drawing calls back in a batch. They must be carried out before the
            // bitmap's memory is read directly, or the copy below could miss the picture.
            GdiFlush();
            const std::vector<std::uint32_t> drawn(bits, bits + kSize * kSize);
            // An empty onWhite marks the first pass: the drawing is kept and the comparison waits
            // for the second background.
            if (onWhite.empty()) {
                onWhite = drawn;
                continue;
            }
            for (int i = 0; i < kSize * kSize; ++i) showingThrough += drawn[i] != onWhite[i];
        }
        // Later pictures are still drawn and checked for opacity above, but stay out of the strip,
        // so an entry added at the end leaves the hash as it is.
        if (picture >= kFormerPictures) continue;
        // Lays the pictures side by side in rows of 23 * 32 = 736 pixels. Pixel (5, 1) of picture
        // 2 goes to 1 * 736 + 2 * 32 + 5 = 805.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) strip[static_cast<std::size_t>(y) * kStripWidth + picture * kSize + x] = onWhite[y * kSize + x];
    }
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EXPECT_EQ(showingThrough, 0) << "pixels where the background shows through";

    std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
    // Each pixel feeds in four bytes, in this order; 0x00FFCC00 gives 1, 255, 204, 0. The order
    // matters to the result, and the multiplication is meant to wrap at 64 bits.
    for (const std::uint32_t pixel : strip)
        for (const std::uint8_t byte : {std::uint32_t{1}, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF})
            hash = (hash ^ byte) * 0x100000001b3u;
    EXPECT_EQ(hash, 0x1e65656b075577bfu)
        << "not the pictures the former bitmap held: this hash is never written again, so undo the change to the "
           "drawing in tools/picturegen";
}

TEST_F(PaletteTest, AContextMenuFromTheKeyboardOpensAtTheSelectedEntry) {
    const auto menuOpenedAt = [&](LPARAM position) {
        // Taken before the message, so that a position recorded by an earlier call cannot pass for
        // a new one.
        const std::size_t before = menuPositions_.size();
        SendMessageW(List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List()), position);
        EXPECT_EQ(menuPositions_.size(), before + 1) << "no menu opened";
        EXPECT_EQ(openedMenus_.back().size(), 6u) << "not the main menu";
        return menuPositions_.empty() ? POINT{} : menuPositions_.back();
    };
    RECT client;
    GetClientRect(List(), &client);
    for (const int entry : {0, 4, kEntries - 1}) {
        SCOPED_TRACE(testing::Message() << "entry " << entry << " selected");
        ListView_EnsureVisible(List(), entry, FALSE);
        Select(entry);
        RECT shown{};
        ASSERT_TRUE(ListView_GetItemRect(List(), entry, &shown, LVIR_SELECTBOUNDS));
        ASSERT_LE(shown.bottom, client.bottom) << "the entry is not in view";
        // The item's rectangle is in the list's client coordinates and the menu's position in
        // screen coordinates. The two points converted are the rectangle's top-left and
        // bottom-right corners.
        MapWindowPoints(List(), nullptr, reinterpret_cast<POINT*>(&shown), 2);
        const POINT at = menuOpenedAt(kContextMenuFromKeyboard);
        // Its top-left corner on the entry's picture and caption, or just below them.
        EXPECT_GE(at.x, shown.left);
        EXPECT_LT(at.x, shown.right);
        EXPECT_GE(at.y, shown.top);
        EXPECT_LE(at.y, shown.bottom);
    }

    // An entry scrolled out of view: the menu still opens over the list, where the user sees it.
    Select(kEntries - 1);
    // Scrolled after the selection, so that nothing done on selecting can bring the last entry
    // back into view.
    ListView_EnsureVisible(List(), 0, FALSE);
    Pump();
    RECT hidden{};
    ListView_GetItemRect(List(), kEntries - 1, &hidden, LVIR_SELECTBOUNDS);
    ASSERT_GT(hidden.bottom, client.bottom) << "the last entry is in view: the window is too tall for this case";
    RECT list;
    GetWindowRect(List(), &list);
    const POINT belowView = menuOpenedAt(kContextMenuFromKeyboard);
    EXPECT_TRUE(PtInRect(&list, belowView)) << belowView.x << "," << belowView.y;

    // Nothing selected: the list's top-left corner.
    Select(-1);
    ASSERT_EQ(Form().LView->SelCount(), 0);
    const POINT corner = menuOpenedAt(kContextMenuFromKeyboard);
    EXPECT_EQ(corner.x, list.left);
    EXPECT_EQ(corner.y, list.top);

    // A right click opens it at the mouse's point, whatever is selected.
    Select(4);
    const POINT mouse{list.left + 30, list.top + 50};
    const POINT clicked = menuOpenedAt(MAKELPARAM(mouse.x, mouse.y));
    EXPECT_EQ(clicked.x, mouse.x);
    EXPECT_EQ(clicked.y, mouse.y);
}

TEST_F(PaletteTest, ChangesOfTheListsStyleAreMadeWithItsDrawingOffThroughout) {
    // Must differ from the present DPI, or there may be nothing to measure again and no style
    // change to record. From 96 it goes to 144, and from 144 to 192.
    const int otherDpi = Form().Dpi().Value() == 144 ? 192 : 144;
    // The order counts: the list starts read-only, so it has to be made editable before making it
    // read-only is a change at all. The last step also leaves it as it was found, which the end of
    // the test checks.
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"measured again at another DPI",
         [&] {
             RECT suggested = Form().BoundsRect();
             SendMessageW(Form().Handle(), kDpiChangedMessage, MAKEWPARAM(otherDpi, otherDpi),
                          reinterpret_cast<LPARAM>(&suggested));
         }},
        {"made editable", [&] { Form().LView->SetReadOnly(false); }},
        {"made read-only", [&] { Form().LView->SetReadOnly(true); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        stylesGiven.clear();
        styledWindow = List();
        const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, RecordStylesGiven, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        change.make();
        UnhookWindowsHookEx(hook);
        EXPECT_FALSE(stylesGiven.empty()) << "the list's style did not change";
        // Turning a window's drawing off with WM_SETREDRAW clears WS_VISIBLE from its style, so a
        // style given with that bit set means that drawing was on at that moment.
        for (const DWORD style : stylesGiven) EXPECT_FALSE(style & WS_VISIBLE) << "drawn again in the middle of the change";
        EXPECT_TRUE(GetWindowLongPtrW(List(), GWL_STYLE) & WS_VISIBLE) << "left with its drawing off";
    }
    EXPECT_TRUE(Form().LView->ReadOnly());
}

TEST_F(PaletteTest, DoubleClickCopiesThePreferredCodeAndShowsTheCodeList) {
    struct Case {
        int index;
        const char* copied;
        const wchar_t* status;
    } cases[] = {
        {0, ":-) ", L":-)  :)"},
        {1, ":-D ", L":-D :D :-d :d :-> :>"},
        {5, ":-( ", L":-(  :(  :-<  :<"},
        {3, ":-P ", L":-P  :p"},
        {19, "(P) ", L"(P)  (p)"},
        {22, ":-[ ", L":-[  :["},
    };
    // In each case the copied text is the first code of the status text with one blank after it.
    for (const Case& c : cases) {
        Select(c.index);
        DoubleClick();
        EXPECT_EQ(ClipboardText(), c.copied);
        EXPECT_EQ(Status(), c.status);
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PaletteTest, ClipboardHoldsOnlyTheTextAsAnsi) {
    Select(8);
    DoubleClick();
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    const char* bytes = static_cast<const char*>(GlobalLock(data));
    // Five bytes are the four characters and their NUL. The block may be larger than what was
    // asked for, so its size is only checked from below.
    EXPECT_GE(GlobalSize(data), 5u);
    EXPECT_EQ(std::string(bytes, 5), std::string("(Y) \0", 5));  // NUL-terminated
    GlobalUnlock(data);
    // The owner is the window that last opened and emptied the clipboard. Opening it above with no
    // window does not change that, as only emptying it does.
    EXPECT_EQ(GetClipboardOwner(), Form().Handle());
    CloseClipboard();
}

TEST_F(PaletteTest, EnterPressedAndReleasedCopiesWhateverModifierIsHeld) {
    Select(4);
    PressAndRelease(VK_RETURN);
    EXPECT_EQ(ClipboardText(), ";-) ");
    EXPECT_EQ(Status(), L";-)  ;)");

    Select(20);
    PressAndRelease(VK_RETURN, /*extended: the keypad's Enter*/ true);
    EXPECT_EQ(ClipboardText(), "(B) ");

    for (BYTE modifier : {VK_SHIFT, VK_CONTROL}) {
        // Both rounds copy the same text, so without this the second would pass on what the first
        // left behind.
        SetClipboardTextDirectly("before");
        Select(10);
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        // Posted key messages do not change the thread's own table of key states, so the modifier
        // is marked as held there by hand, with the high bit, and cleared again after the keys.
        keys[modifier] = 0x80;
        SetKeyboardState(keys);
        PressAndRelease(VK_RETURN);
        keys[modifier] = 0;
        SetKeyboardState(keys);
        EXPECT_EQ(ClipboardText(), "(L) ") << "modifier " << int{modifier};
    }
}

// The Enter that closes a message box goes down in the box and comes up in the palette.
TEST_F(PaletteTest, EnterReleasedWithoutItsPressInTheListCopiesNothing) {
    Select(1);
    Form().StsBar->SetSimpleText(L"kept");
    ReleaseKey(VK_RETURN);
    ReleaseKey(VK_RETURN, /*extended*/ true);
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(Status(), L"kept");

    // Held down in the box until it repeats: the repeats that reach the list are not its press.
    PressKey(VK_RETURN, false, /*repeat*/ true);
    ReleaseKey(VK_RETURN);
    EXPECT_EQ(ClipboardText(), "before");

    // Pressed in the list, but the focus left before the release: that press went elsewhere.
    PressKey(VK_RETURN);
    // Only the message is sent and the focus does not really move: being told of the loss is
    // enough to make the list forget the press.
    SendMessageW(List(), WM_KILLFOCUS, 0, 0);
    ReleaseKey(VK_RETURN);
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(Status(), L"kept");
}

TEST_F(PaletteTest, EnterHeldUntilItRepeatsCopiesOnceOnItsRelease) {
    Select(7);
    PressKey(VK_RETURN);
    PressKey(VK_RETURN, false, /*repeat*/ true);
    PressKey(VK_RETURN, false, /*repeat*/ true);
    EXPECT_EQ(ClipboardText(), "before");
    ReleaseKey(VK_RETURN);
    EXPECT_EQ(ClipboardText(), ":-| ");

    // The press was used up by its release: a second release on its own copies nothing.
    SetClipboardTextDirectly("before");
    ReleaseKey(VK_RETURN);
    EXPECT_EQ(ClipboardText(), "before");
}

TEST_F(PaletteTest, OtherKeysAndEnterNotYetReleasedCopyNothing) {
    Select(6);
    // Enter stays down to the end of the test. The releases that follow belong to other keys and
    // must not count as its own.
    PressKey(VK_RETURN);
    PressAndRelease(VK_SPACE);
    PressAndRelease('C');
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(Status(), L"");
}

TEST_F(PaletteTest, NothingSelectedCopiesNothingAndKeepsTheStatus) {
    Select(2);
    DoubleClick();
    Select(-1);
    SetClipboardTextDirectly("before");
    // Set after Select(-1), because a change of selection empties the status and would wipe out
    // the text that is to be kept.
    Form().StsBar->SetSimpleText(L"kept");
    DoubleClick();
    PressAndRelease(VK_RETURN);
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(Status(), L"kept");
}

TEST_F(PaletteTest, SelectionChangeEmptiesTheStatusAndKeepsTheClipboard) {
    Select(12);
    DoubleClick();
    EXPECT_EQ(Status(), L"(K)  (k)");
    Select(13);
    EXPECT_EQ(Status(), L"");
    EXPECT_EQ(ClipboardText(), "(K) ");
    // Select(13) has already emptied the status, so some text is needed here for the next check to
    // show anything.
    Form().StsBar->SetSimpleText(L"x");
    Select(-1);  // unselecting empties it too
    EXPECT_EQ(Status(), L"");
}

// Runs on a thread of its own: the first event says that the clipboard has been opened, the second
// asks for its release. The wait ends after ten seconds in case the test never asks. The clipboard
// must be closed by the thread that opened it, so that is done here.
DWORD WINAPI HoldClipboardOpen(void* events) {
    auto* handles = static_cast<HANDLE*>(events);
    OpenClipboard(nullptr);
    SetEvent(handles[0]);
    WaitForSingleObject(handles[1], 10000);
    CloseClipboard();
    return 0;
}

TEST_F(PaletteTest, ClipboardHeldByAnotherThreadGivesTheErrorAndChangesNothing) {
    HANDLE events[2] = {CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HANDLE holder = CreateThread(nullptr, 0, HoldClipboardOpen, events, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(events[0], 10000), WAIT_OBJECT_0);

    Select(9);
    DoubleClick();

    // The holder is let go and the handles are closed before the first check, since a failing
    // ASSERT leaves the test at once. The thread reads the array on this function's stack, so it
    // must have ended before the test does.
    SetEvent(events[1]);
    WaitForSingleObject(holder, 10000);
    CloseHandle(holder);
    CloseHandle(events[0]);
    CloseHandle(events[1]);

    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, L"クリップボードを開くことができません.");
    EXPECT_EQ(boxes_[0].caption, L"Grinlet");
    EXPECT_EQ(boxes_[0].flags, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(Status(), L"(N)  (n)");  // shown before the clipboard was tried
    EXPECT_EQ(ClipboardText(), "before");

    DoubleClick();  // the program carries on: the next copy works
    EXPECT_EQ(ClipboardText(), "(N) ");
}

}  // namespace
