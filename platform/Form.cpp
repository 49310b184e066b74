// A form: a top-level window with its child controls, context menu, life-cycle events and bounds.
#include "Form.h"

#include "Application.h"
#include "Control.h"
#include "Instrument.h"
#include "Menus.h"
#include "MessageOrigin.h"
#include "SingleInstance.h"
#include "WindowOwner.h"

#include <algorithm>

namespace {

// Runs for every form constructed, so several forms may share one class name;
// RegisterWindowClassOnce is what takes the repeated calls.
void RegisterFormClass(const wchar_t* name, WNDPROC procedure) {
    const HINSTANCE instance = Application->Instance();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, kApplicationIcon);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Win32 takes a system colour index plus one in place of a brush handle, which keeps index 0
    // apart from a null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    RegisterWindowClassOnce(windowClass);
}

// Where a window sits on screen when it is minimised: its placement is kept in work-area coordinates.
RECT RestoredScreenRect(HWND window) {
    // GetWindowPlacement needs length filled in first.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(window, &placement);
    RECT rect = placement.rcNormalPosition;
    // Work-area coordinates start where the taskbar ends. With a 60 pixel taskbar on the left, a
    // stored left of 100 is 160 on the screen. Tool windows are exempt: the system keeps their
    // placement in screen coordinates.
    if (!(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor);
        OffsetRect(&rect, monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top);
    }
    return rect;
}

}  // namespace

// The object goes to CreateWindowExW as its creation parameter, which lets StaticWndProc find it
// and fill in handle_ while the call is still running. The code after the call relies on handle_
// being set. The component argument is not used.
TForm::TForm(TComponent*, const wchar_t* windowClass) {
    RegisterFormClass(windowClass, StaticWndProc);
    const HWND window =
        CreateWindowExW(0, windowClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Application->Instance(), this);
    if (!window) throw EOutOfResources(L"Error creating window");
    dpi_ = WindowDpi(handle_);
    LoadIcons();
    instrument::Mark("window");
}

TForm::~TForm() {
    // Messages that arrive while the window goes away no longer reach this half-destroyed object.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
}

// An exception from the handler is shown by Guarded and goes no further, so the form stays alive
// even when its OnCreate failed halfway.
void TForm::DoCreate() {
    if (OnCreate) Guarded([&] { OnCreate(this); });
    instrument::Mark("OnCreate");
}

void TForm::DoDestroy() {
    // Set before Hide so that no message arriving from here on can make ShowOnce raise OnShow on a
    // form that is ending.
    destroying_ = true;
    Hide();
    if (OnDestroy) Guarded([&] { OnDestroy(this); });
}

// A string_view need not end in a NUL, which SetWindowTextW requires, hence the copy.
void TForm::SetCaption(std::wstring_view caption) { SetWindowTextW(handle_, std::wstring(caption).c_str()); }

std::wstring TForm::Caption() const {
    // One extra character makes room for the NUL that GetWindowTextW writes; the resize then cuts
    // it off. For "abc" the buffer holds 4 characters and the result 3.
    std::wstring text(GetWindowTextLengthW(handle_) + 1, L'\0');
    text.resize(GetWindowTextW(handle_, text.data(), static_cast<int>(text.size())));
    return text;
}

// The height is a design size at 96 DPI. It is kept unscaled in fontDesign_, and MakeFont derives
// the real font from it now and after every DPI change.
void TForm::SetFont(int height, BYTE charset, const wchar_t* face) {
    fontDesign_ = LOGFONTW{};
    fontDesign_.lfHeight = height;
    fontDesign_.lfWeight = FW_NORMAL;
    fontDesign_.lfCharSet = charset;
    fontDesign_.lfOutPrecision = OUT_DEFAULT_PRECIS;
    fontDesign_.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    fontDesign_.lfQuality = DEFAULT_QUALITY;
    fontDesign_.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // Cuts a longer face name to 31 characters and always ends it with a NUL.
    lstrcpynW(fontDesign_.lfFaceName, face, LF_FACESIZE);
    MakeFont();
}

void TForm::MakeFont() {
    // No face name means SetFont has not been called yet; ChangeDpi comes here regardless, and the
    // controls then keep the font they have.
    if (!fontDesign_.lfFaceName[0]) return;
    LOGFONTW font = fontDesign_;
    // Scaled from the design height each time, so rounding does not add up over several DPI
    // changes: -12 becomes -18 at 144 DPI and -12 again at 96.
    font.lfHeight = dpi_.Scale(fontDesign_.lfHeight);
    UniqueFont made(CreateFontIndirectW(&font));
    for (TControl* control : controls_)
        if (control->ParentFont) SendMessageW(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(made.get()), TRUE);
    font_ = std::move(made);  // the old one is freed only once no control uses it
}

void TForm::LoadIcons() {
    // Each at the size the system asks for at this DPI, drawn from the icon's own image of that size.
    smallIcon_ = ApplicationIcon(SystemMetric(SM_CXSMICON, dpi_));
    largeIcon_ = ApplicationIcon(SystemMetric(SM_CXICON, dpi_));
    if (smallIcon_) SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
    if (largeIcon_) SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon_.get()));
}

// dpi_ is stored first because MakeFont and LoadIcons read it. The controls learn the new DPI
// before the window is resized, since the resize sends WM_SIZE and lays them out at once.
void TForm::ChangeDpi(TDpi dpi, const RECT& suggested) {
    dpi_ = dpi;
    MakeFont();
    LoadIcons();
    for (TControl* control : controls_) control->ChangeDpi(dpi_);
    SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    AlignControls();  // also when the window was already where the system suggests
}

RECT TForm::BoundsRect() const {
    // The window rectangle of a minimised window is not where it will reappear, so the restored
    // position is reported instead. Width, Height and the setters therefore work the same in both
    // states.
    if (IsIconic(handle_)) return RestoredScreenRect(handle_);
    RECT rect;
    GetWindowRect(handle_, &rect);
    return rect;
}

int TForm::Width() const {
    const RECT rect = BoundsRect();
    return rect.right - rect.left;
}

int TForm::Height() const {
    const RECT rect = BoundsRect();
    return rect.bottom - rect.top;
}

// Each reads the bounds once: under Wine every reading of a top-level window's rectangle looks up its monitor.
void TForm::SetLeft(int left) {
    const RECT r = BoundsRect();
    SetBounds(left, r.top, r.right - r.left, r.bottom - r.top);
}
void TForm::SetTop(int top) {
    const RECT r = BoundsRect();
    SetBounds(r.left, top, r.right - r.left, r.bottom - r.top);
}
void TForm::SetWidth(int width) {
    const RECT r = BoundsRect();
    SetBounds(r.left, r.top, width, r.bottom - r.top);
}
void TForm::SetHeight(int height) {
    const RECT r = BoundsRect();
    SetBounds(r.left, r.top, r.right - r.left, height);
}

// Takes screen coordinates, as BoundsRect returns them. A minimised window stays minimised and
// only its restored position changes.
void TForm::SetBounds(int left, int top, int width, int height) {
    const RECT wanted{left, top, left + width, top + height};
    const RECT current = BoundsRect();
    if (EqualRect(&wanted, &current)) return;
    if (IsIconic(handle_)) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        GetWindowPlacement(handle_, &placement);
        const RECT screen = RestoredScreenRect(handle_);
        // The reverse of the shift in RestoredScreenRect. If the stored left is 100 and the screen
        // left 160, dx is -60, and a wanted left of 200 is stored as 140.
        const int dx = placement.rcNormalPosition.left - screen.left;
        const int dy = placement.rcNormalPosition.top - screen.top;
        placement.rcNormalPosition = {left + dx, top + dy, left + dx + width, top + dy + height};
        // Keeps the window minimised without activating it; SetWindowPlacement applies the show
        // command along with the position.
        placement.showCmd = SW_SHOWMINNOACTIVE;
        SetWindowPlacement(handle_, &placement);
        return;
    }
    SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// Whether a show command leaves the window on the screen, not minimised: some always do; the plain ones leave a
// minimised window minimised.
bool ShowsUnminimized(int showCommand, bool minimized) {
    switch (showCommand) {
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWMAXIMIZED:
        return true;
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        return !minimized;
    }
    return false;  // hidden, minimised, or as the program was started (which may be minimised)
}

#ifdef GRINLET_VARIANT_SHOW_FIRST
// A benchmark variant (docs/benchmarks.md): the first show's work once the window is on the screen.
constexpr bool kFirstShowBeforeScreen = false;
#else
constexpr bool kFirstShowBeforeScreen = true;
#endif

}  // namespace

void TForm::ShowWithCommand(int showCommand) {
    const bool minimized = IsIconic(handle_) != FALSE;
    // Controls aligned after they were inserted take their places now, while no one sees the list lay out.
    if (!Visible() && !minimized) AlignControls();
    instrument::Mark("laid out");
    // The first show's work is done before the window reaches the screen: what it changes is drawn with the
    // window's first paint, instead of drawing the window a second time after it.
    if (kFirstShowBeforeScreen && ShowsUnminimized(showCommand, minimized)) ShowOnce();
    ShowWindow(handle_, showCommand);
    instrument::Mark("window shown");
    // A command whose outcome could not be told before (as the program was started, say): OnShow once it is shown.
    if (!IsIconic(handle_) && Visible()) ShowOnce();
}

void TForm::ShowOnce() {
    if (shown_ || destroying_) return;
    shown_ = true;
    if (OnShow) Guarded([&] { OnShow(this); });
    instrument::Mark("OnShow");
}

// Closing never destroys the window here: the main form ends the message loop, and another form is
// only hidden and can be shown again, without a second OnShow.
void TForm::Close() {
    if (Application->MainForm == this)
        Application->Terminate();
    else
        Hide();
}

bool TForm::IsShortCut(WORD key, TShiftState shift) {
    // The form's own menu has precedence. The focused control's menu is asked next, unless it is
    // the same object, which has already declined.
    if (PopupMenu && PopupMenu->IsShortCut(key, shift)) return true;
    const TControl* focused = TControl::FromHandle(GetFocus());
    return focused && focused->PopupMenu && focused->PopupMenu != PopupMenu &&
           focused->PopupMenu->IsShortCut(key, shift);
}

// Called from TControl's constructor, before the derived part of the control exists, so the
// ChangeDpi call reaches TControl's own version and not an override. Align is still alNone then,
// so the layout below does not place the new control yet.
void TForm::InsertControl(TControl& control) {
    controls_.push_back(&control);
    control.ChangeDpi(dpi_);
    if (font_ && control.ParentFont)
        SendMessageW(control.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    AlignControls();
}

// Called from the control's destructor while its window still exists. The remaining controls are
// not laid out again here.
void TForm::RemoveControl(TControl& control) { std::erase(controls_, &control); }

// Bars at the bottom are taken first, whatever the order of insertion, and the client controls get
// what is left. In a client area 300 high with one bar of 20, the bar spans 280 to 300 and the
// client control 0 to 280.
void TForm::AlignControls() {
    RECT free;
    GetClientRect(handle_, &free);
    for (TControl* control : controls_) {
        if (control->Align != TAlign::alBottom) continue;
        // Bars stack upwards: the first one inserted is the lowest.
        free.bottom -= control->Height;
        // A docked bar redraws its size grip where it now is.
        if (PlaceControl(*control, {free.left, free.bottom, free.right, free.bottom + control->Height}))
            InvalidateRect(control->Handle(), nullptr, TRUE);
    }
    for (TControl* control : controls_) {
        if (control->Align != TAlign::alClient) continue;
        // In a window shorter than its bars free.bottom falls above free.top; the client control
        // then gets height 0 and not a negative one.
        PlaceControl(*control, {free.left, free.top, free.right, std::max(free.top, free.bottom)});
    }
}

bool TForm::PlaceControl(const TControl& control, const RECT& place) {
    // A control already in place is left alone: no move, no messages, nothing for a list view to lay out again.
    RECT current;
    GetWindowRect(control.Handle(), &current);
    // Passing two points converts the whole rectangle from screen to client coordinates, the
    // system in which place is given.
    MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&current), 2);
    if (EqualRect(&current, &place)) return false;
    SetWindowPos(control.Handle(), nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TSingleInstance::ShowRequestMessage() && Application->MainForm == this)
        return Application->BringToFront() ? TSingleInstance::kShown : 0;
    switch (message) {
    case WM_NCCREATE:
        ScaleNonClientArea(handle_);
        break;
    case kDpiChangedMessage:
        ChangeDpi(TDpi(LOWORD(wParam)), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_SIZE:
        AlignControls();
        // Restored by the system itself (a minimised window's caption double-clicked, say): its first show.
        if (wParam != SIZE_MINIMIZED && Visible()) ShowOnce();
        return 0;
    case WM_SETFOCUS:
        for (TControl* control : controls_)
            if (control->Align == TAlign::alClient) SetFocus(control->Handle());
        return 0;
    case WM_MEASUREITEM:
        if (wParam == 0 && TPopupMenu::MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) return TRUE;
        break;
    case WM_DRAWITEM:
        if (wParam == 0 && TPopupMenu::DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
        break;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        LRESULT result = 0;
        if (TControl* control = TControl::FromHandle(header.hwndFrom); control && control->Notify(header, result))
            return result;
        break;
    }
    case WM_CONTEXTMENU:
        if (PopupMenu) {
            PopupContextMenu(*PopupMenu, lParam, WindowCorner(handle_));
            return 0;
        }
        break;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_SYSCOMMAND:
        if (Application->MainForm == this) {
            const WPARAM command = wParam & 0xFFF0;
            if (command == SC_MINIMIZE) {
                Application->Minimize();
                return 0;
            }
            if (command == SC_RESTORE && (IsIconic(handle_) || !Visible())) {
                Application->Restore();
                return 0;
            }
        }
        break;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam && Application->MainForm == this) Application->Terminate();
        return 0;
    }
    return DefaultHandler(message, wParam, lParam);
}

LRESULT TForm::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT CALLBACK TForm::StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    instrument::Message(message);
    if (TMessageOrigin::Foreign(window, message, wParam)) return DefWindowProcW(window, message, wParam, lParam);
    TForm* const form = WindowOwner<TForm>(window, message, lParam);
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    form->handle_ = window;  // known from the first message, before CreateWindowEx returns
    LRESULT result = 0;
    Guarded([&] { result = form->WndProc(message, wParam, lParam); });
    return result;
}
