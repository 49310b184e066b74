// The palette window itself: its frame and parts, its main menu, how it starts and ends,
// and the standard error box.
#include "GrinletFixture.h"

#include <commctrl.h>

namespace {

using WindowTest = GrinletFixture;

// Style, class and layout are read back through Win32, so the test sees the window Windows holds.
TEST_F(WindowTest, HasItsCaptionFrameAndParts) {
    CreateForm();
    ShowForm();
    EXPECT_EQ(Form().Caption(), L"Grinlet");
    const LONG_PTR style = GetWindowLongPtrW(Form().Handle(), GWL_STYLE);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so each style is compared with its whole
    // value; a non-zero test would pass with just one of them set.
    for (LONG_PTR bit : {WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX})
        EXPECT_EQ(style & bit, bit);
    // A window class may give a system colour index plus one instead of a brush handle, which is
    // why the background compares with a small number.
    EXPECT_EQ(GetClassLongPtrW(Form().Handle(), GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
    EXPECT_NE(GetClassLongPtrW(Form().Handle(), GCLP_HICON), 0);

    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Form().LView->Handle(), WM_GETFONT, 0, 0)), sizeof(font), &font);
    // A negative height asks for characters 12 pixels high, not a line cell of 12.
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_STREQ(font.lfFaceName, L"ＭＳ Ｐゴシック");

    RECT client, status, list;
    GetClientRect(Form().Handle(), &client);
    GetWindowRect(Form().StsBar->Handle(), &status);
    GetWindowRect(Form().LView->Handle(), &list);
    EXPECT_EQ(status.bottom - status.top, 19);
    EXPECT_EQ(list.bottom, status.top);  // the list fills everything above the status bar
    // A client rectangle starts at 0,0, so its right edge is the width; the other two rectangles
    // are in screen coordinates, and only differences between their edges can be compared with it.
    EXPECT_EQ(list.right - list.left, client.right);
    EXPECT_TRUE(GetWindowLongPtrW(Form().StsBar->Handle(), GWL_STYLE) & SBARS_SIZEGRIP);
    EXPECT_EQ(Form().StsBar->SimpleText(), L"");
}

TEST_F(WindowTest, MainMenuShowsOnlyItsSixLines) {
    CreateForm();
    ShowForm();
    POINT inList{20, 20};
    // WM_CONTEXTMENU carries screen coordinates, so the point inside the list is converted before
    // it is packed into the message.
    ClientToScreen(Form().LView->Handle(), &inList);
    for (HWND target : {Form().LView->Handle(), Form().Handle()})
        SendMessageW(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), MAKELPARAM(inList.x, inList.y));
    // The right click goes once to the list and once to the form, and each must open exactly one
    // menu. The size checks are fatal because the indexing below relies on them.
    ASSERT_EQ(openedMenus_.size(), 2u);
    for (const auto& menu : openedMenus_) {
        ASSERT_EQ(menu.size(), 6u);
        struct Line {
            const wchar_t* text;
            bool separator, grayed;
        } expected[] = {{L"Grinlet", false, true},   {L"", true, false},
                        {L"バージョン情報(&A)...", false, false}, {L"使い方(&U)\tF1", false, false},
                        {L"", true, false},          {L"終了(&X)", false, false}};
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(menu[i].separator, expected[i].separator) << i;
            EXPECT_EQ(menu[i].grayed, expected[i].grayed) << i;
            // The text of a separator is left unchecked, as it has no visible meaning.
            if (!expected[i].separator) {
                EXPECT_EQ(menu[i].text, expected[i].text);
            }
        }
    }
    EXPECT_EQ(menuPositions_[0].x, inList.x);
    EXPECT_EQ(menuPositions_[0].y, inList.y);
}

// An invisible item must still be enabled, since Click is expected to run its handler.
TEST_F(WindowTest, CommandItemsAreHiddenButRunWhenInvoked) {
    CreateForm();
    for (TMenuItem* item : {Form().pomMakeTrayPop, Form().pomTrayMenuCmd, Form().pomLoadIni, Form().pomSaveIni}) {
        EXPECT_FALSE(item->Visible);
        EXPECT_TRUE(item->Enabled);
        EXPECT_EQ(item->Caption, item->Name);
    }
    int runs = 0;
    // The item's own handler is replaced, so the test counts clicks without loading anything, and
    // it checks that the item passes itself as sender.
    Form().pomLoadIni->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, Form().pomLoadIni);
        ++runs;
    };
    Form().pomLoadIni->Click();
    EXPECT_EQ(runs, 1);
}

TEST_F(WindowTest, QuitFromTheMenuEndsTheMessageLoop) {
    CreateForm();
    ShowForm();
    // The choice is queued first because SendMessageW returns only after the menu has been
    // handled.
    menuChoices_.push_back(L"終了(&X)");
    SendMessageW(Form().Handle(), WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    Pump();
    EXPECT_TRUE(app_->Terminated());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(WindowTest, CloseBoxEndsTheMessageLoopWithoutAsking) {
    CreateForm();
    ShowForm();
    // The message is posted rather than sent, so it waits in the queue until Pump takes it out.
    PostMessageW(Form().Handle(), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_TRUE(app_->Terminated());
    EXPECT_TRUE(boxes_.empty());
}

// The list turning read-only marks that the work done at first show has happened; it is still
// writable after creation. Two rounds of minimise and restore must leave the count at 1.
TEST_F(WindowTest, ShowRunsOnceAcrossMinimiseAndRestore) {
    CreateForm();
    EXPECT_EQ(showCount_, 0);
    EXPECT_FALSE(Form().Visible());
    EXPECT_FALSE(Form().LView->ReadOnly());
    ShowForm();
    EXPECT_EQ(showCount_, 1);
    EXPECT_TRUE(Form().LView->ReadOnly());
    for (int i = 0; i < 2; ++i) {
        SendMessageW(Form().Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        Pump();
        SendMessageW(Form().Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        Pump();
    }
    EXPECT_TRUE(Form().Visible());
    EXPECT_FALSE(IsIconic(Form().Handle()));
    EXPECT_EQ(showCount_, 1);
}

// A minimised start puts off the first-show work: ShowForm leaves the count at 0 and the list
// writable, and the restore brings both to their shown state.
TEST_F(WindowTest, StartedMinimisedShowsOnlyAtTheFirstRestore) {
    CreateForm(SW_SHOWMINNOACTIVE);
    ShowForm();
    EXPECT_FALSE(Form().Visible()) << "minimised into the tray";
    EXPECT_EQ(showCount_, 0);
    EXPECT_FALSE(Form().LView->ReadOnly());
    SendMessageW(Form().Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump();
    EXPECT_FALSE(IsIconic(Form().Handle()));
    EXPECT_TRUE(Form().Visible());
    EXPECT_EQ(showCount_, 1);
    EXPECT_TRUE(Form().LView->ReadOnly());
}

TEST_F(WindowTest, StartedMaximisedKeepsTheLoadedBoundsAsItsRestoredSize) {
    CreateForm(SW_SHOWMAXIMIZED);
    // The bounds are set before the window is first shown. Maximising must not overwrite them, so
    // the later restore gives left 50, top 60, width 130 and height 310.
    Form().SetBounds(50, 60, 130, 310);
    ShowForm();
    EXPECT_TRUE(IsZoomed(Form().Handle()));
    EXPECT_EQ(showCount_, 1);
    ShowWindow(Form().Handle(), SW_RESTORE);
    Pump();
    RECT bounds;
    GetWindowRect(Form().Handle(), &bounds);
    EXPECT_EQ(bounds.left, 50);
    EXPECT_EQ(bounds.top, 60);
    EXPECT_EQ(bounds.right - bounds.left, 130);
    EXPECT_EQ(bounds.bottom - bounds.top, 310);
}

// The rule compares the last character with "." (0x2E) by code: ")" is 0x29 and gets nothing, "5"
// is 0x35 and gets a full stop, as do the Japanese characters far above it. An empty message stays
// empty.
TEST(ErrorBoxText, AddsAFullStopAfterCharactersBeyondIt) {
    struct Case {
        const wchar_t* message;
        const wchar_t* shown;
    } cases[] = {
        {L"クリップボードを開くことができません", L"クリップボードを開くことができません."},
        {L"Cannot Create System Shell Notification Icon", L"Cannot Create System Shell Notification Icon."},
        {L"Already ends.", L"Already ends."},
        {L"Ends in a digit 5", L"Ends in a digit 5."},
        {L"Ends in a dash -", L"Ends in a dash -"},    // "-" sorts before "."
        {L"Ends in a bracket)", L"Ends in a bracket)"},
        {L"Ends in a slash/", L"Ends in a slash/."},  // "/" sorts after "."
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.shown);
}

TEST_F(WindowTest, ErrorLeavingAHandlerIsShownAndTheProgramCarriesOn) {
    CreateForm();
    ShowForm();
    // The exception leaves the handler while the menu command is running; it must end in one box,
    // with the full stop added, and SendMessageW must still return here.
    Form().pomAbout->OnClick = [](TObject*) { throw Exception(L"Something broke"); };
    menuChoices_.push_back(L"バージョン情報(&A)...");
    SendMessageW(Form().Handle(), WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, L"Something broke.");
    EXPECT_EQ(boxes_[0].caption, L"Grinlet");
    EXPECT_EQ(boxes_[0].flags, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_FALSE(app_->Terminated());
}

}  // namespace
