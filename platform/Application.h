// The application object: title, help file, main window, message loop, minimise and restore,
// message boxes and the standard error box.
#pragma once

#include "Classes.h"
#include "Exceptions.h"
#include "Handles.h"
#include "MessageOrigin.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

class TForm;

class TApplication : public TComponent {
public:
    // showCommand: how the program was asked to show its window (the show command it was started with).
    explicit TApplication(int showCommand = SW_SHOWNORMAL);
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    std::wstring Title;
    std::wstring HelpFile;
    TForm* MainForm = nullptr;
    int ShowCommand;
    HINSTANCE Instance() const { return GetModuleHandleW(nullptr); }
    HWND Handle() const;  // the application's window: the main window once it exists

    // Creates a form. `reference` points at the form before its construction begins, so that the
    // form's own handlers can reach it through a global; it is reset when construction fails.
    template <class T>
    void CreateForm(T*& reference);

    void ShowMainForm();  // shows the main window the way the program was started: normal, minimised, maximised
    bool StartsMinimized() const;  // started with a minimised show command (a shortcut set to run minimised, say)
    void Run();           // shows the main window, then runs the message loop until Terminate
    void Terminate();
    bool Terminated() const { return terminated_; }
    void ProcessMessages();  // handles every waiting message, then returns

    void Minimize();
    void Restore();
    // Another start of the program asked for this one: the main window is shown and brought to the
    // front. False while the program is ending or has no main window yet.
    bool BringToFront();
    // Whether a minimised main window leaves neither window nor taskbar button: true while the
    // program's icon is in the notification area (the tray icon answers).
    std::function<bool()> MinimizesToTray;

    // Every box the program shows comes through here: it is modal to the whole program, and BoxOpen says so while it
    // is open, whoever opened it.
    int MessageBox(std::wstring_view text, std::wstring_view caption, UINT flags);
    // Whether a message box of the program's is open. Until it is closed, nothing is to open over it.
    bool BoxOpen() const { return openBoxes_ > 0; }
    void ShowException(const Exception& error);
    // Shows the exception being handled (call from a catch block). Every window procedure ends here.
    void HandleException() noexcept;
    // Ends the message loop; Run rethrows the exception being handled so that the entry point reports it.
    void EndWithException() noexcept;
    // The system's help viewer, in the Windows folder; empty where this Windows has none.
    std::wstring HelpViewer;
    // Asks the help viewer for `command` on HelpFile, under a name the (ANSI) viewer can open.
    bool HelpCommand(UINT command, ULONG_PTR data);
    // Opens a document in the program the user has for its type (an HTML page in the browser),
    // under a name the shell takes (see PathWithinMaxPath). EFOpenError naming it when the file
    // is not there, and when the system cannot open it.
    void OpenDocument(const std::wstring& path);

    // How many windows the program has started for the user so far that stay open once the call that started them
    // returns: the help viewer, the document's program. Lets a caller see whether a command left one open, which then
    // holds the keyboard. A message box is not one of them: it is closed by the time MessageBox returns.
    unsigned WindowsStarted() const { return windowsStarted_; }

    // The calls that block, replaceable so that tests can see what would be shown without a person.
    std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags)> MessageBoxFunction;
    std::function<BOOL(HWND owner, const std::wstring& helpFile, UINT command, ULONG_PTR data)> WinHelpFunction;
    // True when the shell started the document's program.
    std::function<bool(HWND owner, const std::wstring& document)> ShellOpenFunction;

private:
    bool TranslateShortCut(const MSG& message);
    void Dispatch(MSG& message);
    void DestroyForms();

    TMessageOrigin messageOrigin_;  // first: before any window of the program exists
    std::vector<std::unique_ptr<TForm>> forms_;
    std::exception_ptr fatalError_;
    bool terminated_ = false;
    unsigned windowsStarted_ = 0;
    unsigned openBoxes_ = 0;  // more than one only when a box opens inside another's loop (the session ending, say)
};

extern TApplication* Application;

// The program's icon resource: the windows' icon, the taskbar button's and the notification area's.
inline constexpr wchar_t kApplicationIcon[] = L"MAINICON";
// That icon at a size in pixels, drawn from its own image of that size rather than stretched.
UniqueIcon ApplicationIcon(int size);

// The standard error box's text: the message, with a full stop added when it ends in a character
// that sorts after "." (so messages ending in a letter or a Japanese character get one).
std::wstring ErrorBoxText(std::wstring message);

template <class T>
void TApplication::CreateForm(T*& reference) {
    void* storage = ::operator new(sizeof(T));
    reference = static_cast<T*>(storage);
    try {
        new (storage) T(this);
    } catch (...) {
        reference = nullptr;
        ::operator delete(storage);
        throw;
    }
    forms_.emplace_back(reference);
    if (!MainForm) MainForm = reference;
}

// Runs a handler at a Win32 frame: an exception never crosses into the system; it is shown instead.
template <class Handler>
void Guarded(Handler&& handler) noexcept {
    try {
        handler();
    } catch (...) {
        Application->HandleException();
    }
}
