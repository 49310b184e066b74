// The palette is read-only from the moment it first reaches the screen: its style is set before its first paint,
// nothing is drawn twice for it, and no caption can be edited in place, by keyboard or mouse.
#include "GrinletFixture.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// What reaches one window: the messages sent to it and those it takes from its queue.
struct Seen {
    UINT message;
    DWORD style;  // the window's style at that moment
};
HWND watched = nullptr;
std::vector<Seen> seen;

void Note(HWND window, UINT message) {
    if (window == watched) seen.push_back({message, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE))});
}
LRESULT CALLBACK NoteSent(int code, WPARAM wParam, LPARAM lParam) {
    const auto& call = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION) Note(call.hwnd, call.message);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
LRESULT CALLBACK NoteTaken(int code, WPARAM wParam, LPARAM lParam) {
    const auto& message = *reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE) Note(message.hwnd, message.message);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class ListReadOnlyTest : public GrinletFixture {
protected:
    HWND List() { return Form().LView->Handle(); }

    // Runs `what` with every message the list gets noted.
    template <class What>
    std::vector<Seen> Watch(What what) {
        seen.clear();
        watched = List();
        const HHOOK sent = SetWindowsHookExW(WH_CALLWNDPROC, NoteSent, nullptr, GetCurrentThreadId());
        const HHOOK taken = SetWindowsHookExW(WH_GETMESSAGE, NoteTaken, nullptr, GetCurrentThreadId());
        // Without its hooks nothing is noted, and a check that the list got nothing would pass unseen.
        if (!sent || !taken) ADD_FAILURE() << "cannot watch the list's messages (error " << GetLastError() << ")";
        what();
        UnhookWindowsHookEx(sent);
        UnhookWindowsHookEx(taken);
        watched = nullptr;
        return seen;
    }
};

bool Paints(UINT message) { return message == WM_PAINT || message == WM_NCPAINT || message == WM_ERASEBKGND; }
bool ChangesStyle(UINT message) { return message == WM_STYLECHANGING || message == WM_STYLECHANGED; }
size_t CountOf(const std::vector<Seen>& messages, UINT message) {
    return static_cast<size_t>(
        std::count_if(messages.begin(), messages.end(), [&](const Seen& s) { return s.message == message; }));
}

TEST_F(ListReadOnlyTest, IsReadOnlyFromItsFirstPaintAndItsFrameIsPaintedOnce) {
    const struct {
        const char* start;
        int showCommand;
        bool firstShownByRestore;  // started minimised into the tray: first shown when restored from there
    } starts[] = {{"a normal start", SW_SHOWNORMAL, false},
                  {"started minimised, then restored", SW_SHOWMINNOACTIVE, true}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.start);
        // The first show, watched. With `readOnlyBeforehand`, the list is made read-only long before it: a list
        // whose style the show does not touch, painted as often as the window system paints any list (Wine 10
        // paints a new list's frame twice by itself), against which Grinlet's own first show is held.
        auto firstShow = [&](bool readOnlyBeforehand) {
            CreateForm(start.showCommand);
            if (start.firstShownByRestore) ShowForm();
            EXPECT_FALSE(Form().LView->ReadOnly()) << "the list is made read-only at its first show, not before";
            if (readOnlyBeforehand) Form().LView->SetReadOnly(true);
            std::vector<Seen> messages = Watch([&] {
                if (start.firstShownByRestore)
                    SendMessageW(Form().Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
                else
                    app_->ShowMainForm();
                Pump();
            });
            EXPECT_TRUE(Form().Visible());
            EXPECT_TRUE(Form().LView->ReadOnly());
            app_.reset();
            GrinletForm = nullptr;
            return messages;
        };
        const size_t framesOfAnyList = CountOf(firstShow(true), WM_NCPAINT);
        const std::vector<Seen> messages = firstShow(false);
        EXPECT_GE(CountOf(messages, WM_PAINT), 1u) << "the list was never painted";
        EXPECT_GE(framesOfAnyList, 1u) << "a list made read-only beforehand never had its frame painted";
        EXPECT_EQ(CountOf(messages, WM_NCPAINT), framesOfAnyList)
            << "the list's frame and scroll bar were painted more often than those of a list whose style the first "
               "show leaves alone";
        bool painted = false;
        for (const Seen& s : messages) {
            if (Paints(s.message)) {
                painted = true;
                EXPECT_FALSE(s.style & LVS_EDITLABELS) << "painted editable (message " << std::hex << s.message << ")";
            }
            EXPECT_FALSE(painted && ChangesStyle(s.message)) << "its style changed after its first paint";
        }
    }
}

TEST_F(ListReadOnlyTest, SettingTheValueItHasChangesAndDrawsNothing) {
    const struct {
        const char* when;
        bool shown;
        bool readOnly;  // the value it has then, and is set to again
    } cases[] = {
        {"shown, read-only", true, true},
        {"not shown yet, editable", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        CreateForm();
        if (c.shown) ShowForm();
        ASSERT_EQ(Form().LView->ReadOnly(), c.readOnly);
        const std::vector<Seen> messages = Watch([&] {
            Form().LView->SetReadOnly(c.readOnly);
            Pump();
        });
        for (const Seen& s : messages)
            EXPECT_FALSE(Paints(s.message) || ChangesStyle(s.message) || s.message == WM_SETREDRAW)
                << "message " << std::hex << s.message;
        EXPECT_EQ(Form().LView->ReadOnly(), c.readOnly);
        RECT update{};
        EXPECT_FALSE(GetUpdateRect(List(), &update, FALSE)) << "left something to draw again";
        app_.reset();
        GrinletForm = nullptr;
    }
}

// The ways a person asks to edit the selected entry's caption in place.
enum class Way {
    F2,
    // What F2 does in Windows' own list: it asks itself to edit its focused entry. Wine's list takes no F2, so
    // this is also how the request reaches the program there.
    EditRequest,
    // A click on the caption of the entry already selected: the list waits for the double-click time, then edits.
    ClickOnSelectedCaption,
};

const char* Named(Way way) {
    switch (way) {
    case Way::F2: return "F2";
    case Way::EditRequest: return "the list's own request to edit (LVM_EDITLABEL)";
    case Way::ClickOnSelectedCaption: return "a click on the selected caption";
    }
    return "?";
}

// Whether in-place editing of the selected entry's caption began; ends it again.
class EditAttempt : public ListReadOnlyTest {
protected:
    void SetUp() override {
        ListReadOnlyTest::SetUp();
        CreateForm();
        ShowForm();
        SetFocus(List());
        Form().LView->SelectItem(4);
        Pump();
    }

    bool EditingBegins(Way way) {
        switch (way) {
        case Way::F2: {
            const UINT scan = MapVirtualKeyW(VK_F2, MAPVK_VK_TO_VSC);
            PostMessageW(List(), WM_KEYDOWN, VK_F2, 1 | (scan << 16));
            PostMessageW(List(), WM_KEYUP, VK_F2, 1 | (scan << 16) | 0xC0000000u);
            break;
        }
        case Way::EditRequest:
            ListView_EditLabel(List(), 4);
            break;
        case Way::ClickOnSelectedCaption: {
            RECT label{};
            label.left = LVIR_LABEL;
            SendMessageW(List(), LVM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&label));
            const LPARAM at = MAKELPARAM((label.left + label.right) / 2, (label.top + label.bottom) / 2);
            PostMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageW(List(), WM_LBUTTONUP, 0, at);
            break;
        }
        }
        for (const DWORD end = GetTickCount() + GetDoubleClickTime() + 300; GetTickCount() < end;) Pump();
        const bool began = ListView_GetEditControl(List()) != nullptr;
        if (began) ListView_CancelEditLabel(List());
        Pump();
        return began;
    }
};

TEST_F(EditAttempt, NoWayEditsACaptionWhileReadOnly) {
    // Each way, on the list as shown, then made editable on the screen (where the ways must edit: the check itself),
    // then made read-only there again.
    const struct {
        const char* state;
        std::optional<bool> setReadOnly;  // none: as the first show left it
        bool editable;
    } states[] = {
        {"as shown", std::nullopt, false}, {"made editable", false, true}, {"made read-only again", true, false}};
    bool f2EditsHere = false;
    for (const auto& state : states) {
        if (state.setReadOnly) Form().LView->SetReadOnly(*state.setReadOnly);
        const bool editable = state.editable;
        for (const Way way : {Way::F2, Way::EditRequest, Way::ClickOnSelectedCaption}) {
            SCOPED_TRACE(std::string(state.state) + ", " + Named(way));
            ASSERT_EQ(Form().LView->Selected(), Form().LView->Items()[4].get());
            const bool began = EditingBegins(way);
            if (way == Way::F2 && editable)
                f2EditsHere = began;  // the system's own list decides whether F2 edits at all
            else
                EXPECT_EQ(began, editable);
            EXPECT_EQ(Form().LView->Items()[4]->Caption, L"Wink");
        }
    }
    if (!f2EditsHere) std::printf("This system's list view does not edit on F2 at all (Wine's does not).\n");
}

TEST_F(EditAttempt, AChangeOnTheScreenIsDrawn) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "made read-only" : "made editable");
        const std::vector<Seen> messages = Watch([&] {
            Form().LView->SetReadOnly(readOnly);
            Pump();
        });
        EXPECT_EQ(Form().LView->ReadOnly(), readOnly);
        EXPECT_TRUE(IsWindowVisible(List())) << "left with its drawing off";
        EXPECT_GE(CountOf(messages, WM_PAINT), 1u) << "not drawn after the change";
        RECT update{};
        EXPECT_FALSE(GetUpdateRect(List(), &update, FALSE)) << "not drawn whole";
    }
}

}  // namespace
