// The application object: message loop, minimise and restore, message boxes and the error box.
#include "Application.h"

#include "Form.h"
#include "HelpViewer.h"
#include "Instrument.h"
#include "SysUtils.h"

#include <shellapi.h>

TApplication* Application = nullptr;

namespace {

// Makes a message box modal to the whole program: the box disables only its owner, so the
// program's other windows are disabled here, and the window that was active is active again after.
class ModalBoxScope {
public:
    explicit ModalBoxScope(HWND owner) : owner_(owner), previouslyActive_(GetActiveWindow()) {
        EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(this));
    }
    ~ModalBoxScope() {
        for (HWND window : disabled_)
            if (IsWindow(window)) EnableWindow(window, TRUE);
        if (previouslyActive_ && IsWindow(previouslyActive_) && GetActiveWindow() != previouslyActive_)
            SetActiveWindow(previouslyActive_);
    }
    ModalBoxScope(const ModalBoxScope&) = delete;
    ModalBoxScope& operator=(const ModalBoxScope&) = delete;

private:
    static BOOL CALLBACK DisableOne(HWND window, LPARAM scope) {
        auto& self = *reinterpret_cast<ModalBoxScope*>(scope);
        if (window != self.owner_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
            EnableWindow(window, FALSE);
            self.disabled_.push_back(window);
        }
        return TRUE;
    }

    HWND owner_;
    HWND previouslyActive_;
    std::vector<HWND> disabled_;
};

// Counts a box as open for as long as it is.
class OpenBoxCount {
public:
    explicit OpenBoxCount(unsigned& count) : count_(count) { ++count_; }
    ~OpenBoxCount() { --count_; }
    OpenBoxCount(const OpenBoxCount&) = delete;
    OpenBoxCount& operator=(const OpenBoxCount&) = delete;

private:
    unsigned& count_;
};

}  // namespace

TApplication::TApplication(int showCommand) : ShowCommand(showCommand) {
    Application = this;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    MessageBoxFunction = [](HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
        return ::MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
    };
    HelpViewer = InstalledHelpViewer();
    // Not through WinHelp, which starts the viewer by its bare name, found beside the program first.
    WinHelpFunction = [this](HWND, const std::wstring& helpFile, UINT command, ULONG_PTR) {
        return StartHelpViewer(HelpViewer, helpFile, command) ? TRUE : FALSE;
    };
    ShellOpenFunction = [](HWND owner, const std::wstring& document) {
        const HINSTANCE result = ::ShellExecuteW(owner, L"open", document.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return reinterpret_cast<INT_PTR>(result) > 32;  // the documented test of success
    };
}

TApplication::~TApplication() {
    DestroyForms();
    if (Application == this) Application = nullptr;
}

void TApplication::DestroyForms() {
    while (!forms_.empty()) {
        std::unique_ptr<TForm> form = std::move(forms_.back());
        forms_.pop_back();
        const TForm* const destroyed = form.get();
        form.reset();  // MainForm stays set meanwhile: the form's destroy handler may still show an error box
        if (MainForm == destroyed) MainForm = nullptr;
    }
}

HWND TApplication::Handle() const { return MainForm ? MainForm->Handle() : nullptr; }

void TApplication::ShowMainForm() {
    if (!MainForm) return;
    if (StartsMinimized()) {
        // A minimised start is a minimise. Into the tray, the window is first shown at its first
        // restore; without the tray, it is an ordinary minimised window.
        if (!MinimizesToTray || !MinimizesToTray()) ShowWindow(MainForm->Handle(), SW_SHOWMINNOACTIVE);
        return;
    }
    MainForm->ShowWithCommand(ShowCommand == SW_MAXIMIZE ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

bool TApplication::StartsMinimized() const {
    switch (ShowCommand) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        return true;
    }
    return false;
}

void TApplication::Run() {
    ShowMainForm();
    instrument::Mark("message loop");
    MSG message;
    while (!terminated_) {
        const BOOL result = GetMessageW(&message, nullptr, 0, 0);
        if (result <= 0) break;  // WM_QUIT, or an invalid call that would loop for ever
        Dispatch(message);
    }
    terminated_ = true;
    // The loop ends at Terminate, before the quit message it posted comes round. Taken now, that
    // message cannot end, unseen, an error box that shutdown shows (a box's own loop ends at it).
    PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    if (fatalError_) std::rethrow_exception(std::exchange(fatalError_, nullptr));
}

void TApplication::Terminate() {
    if (terminated_) return;
    terminated_ = true;
    PostQuitMessage(0);
}

void TApplication::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            terminated_ = true;
            break;
        }
        Dispatch(message);
    }
}

void TApplication::Dispatch(MSG& message) {
    if (TranslateShortCut(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool TApplication::TranslateShortCut(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    if (!MainForm || !IsWindowEnabled(MainForm->Handle())) return false;
    const HWND form = MainForm->Handle();
    if (message.hwnd != form && !IsChild(form, message.hwnd)) return false;
    bool handled = false;
    Guarded([&] { handled = MainForm->IsShortCut(static_cast<WORD>(message.wParam), KeyboardShiftState()); });
    return handled;
}

void TApplication::Minimize() {
    if (!MainForm) return;
    ShowWindow(MainForm->Handle(), SW_MINIMIZE);
    if (MinimizesToTray && MinimizesToTray()) ShowWindow(MainForm->Handle(), SW_HIDE);
}

void TApplication::Restore() {
    if (!MainForm) return;
    const HWND window = MainForm->Handle();
    // Also the first show of a window never shown yet (started minimised, into the tray or onto the taskbar).
    if (IsIconic(window) || !IsWindowVisible(window)) MainForm->ShowWithCommand(SW_RESTORE);
    SetForegroundWindow(window);
}

bool TApplication::BringToFront() {
    if (terminated_ || !MainForm) return false;
    Restore();
    // A message box the program shows stays in front of the window it belongs to.
    const HWND window = MainForm->Handle();
    if (const HWND popup = GetLastActivePopup(window); popup != window) SetForegroundWindow(popup);
    return true;
}

int TApplication::MessageBox(std::wstring_view text, std::wstring_view caption, UINT flags) {
    const HWND owner = Handle();
    const ModalBoxScope modal(owner);
    const OpenBoxCount open(openBoxes_);
    return MessageBoxFunction(owner, std::wstring(text), std::wstring(caption), flags);
}

void TApplication::ShowException(const Exception& error) {
    MessageBox(ErrorBoxText(error.Message), Title, MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException() noexcept {
    try {
        throw;
    } catch (const Exception& error) {
        ShowException(error);
    } catch (const std::bad_alloc&) {
        ShowException(Exception(L"Out of memory"));
    } catch (const std::exception& error) {
        ShowException(Exception(WideFromAnsi(error.what())));
    } catch (...) {
        ShowException(Exception(L"Unexpected error"));
    }
}

void TApplication::EndWithException() noexcept {
    if (!fatalError_) fatalError_ = std::current_exception();
    Terminate();
}

bool TApplication::HelpCommand(UINT command, ULONG_PTR data) {
    const bool shown = WinHelpFunction(Handle(), PathForAnsiProgram(HelpFile), command, data) != FALSE;
    if (shown) ++windowsStarted_;
    return shown;
}

void TApplication::OpenDocument(const std::wstring& path) {
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw EFOpenError(L"ファイル " + path + L" が見つかりません");
    if (!ShellOpenFunction(Handle(), PathWithinMaxPath(path))) throw EFOpenError(L"ファイル " + path + L" を開けません");
    ++windowsStarted_;
}

UniqueIcon ApplicationIcon(int size) {
    return UniqueIcon(
        static_cast<HICON>(LoadImageW(Application->Instance(), kApplicationIcon, IMAGE_ICON, size, size, 0)));
}

std::wstring ErrorBoxText(std::wstring message) {
    // Any character beyond ASCII (a Japanese one, say) sorts after "." just as its lead byte does.
    if (!message.empty() && message.back() > L'.') message += L'.';
    return message;
}
