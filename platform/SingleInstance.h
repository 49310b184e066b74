// One running copy of the program per user session. The first start holds a named mutex in the
// session's namespace; a later start finds the running copy's main window, lets it take the
// foreground, asks it to show itself and ends. The object owns the mutex.
#pragma once

#include "Handles.h"

#include <windows.h>

#include <string>

class TSingleInstance {
public:
    // name: the program's own name, the same for every copy of its file; windowClass: its main window's class.
    TSingleInstance(const std::wstring& name, const wchar_t* windowClass);
    ~TSingleInstance();
    TSingleInstance(TSingleInstance&&) noexcept = default;
    TSingleInstance& operator=(TSingleInstance&&) noexcept = default;
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // True when this start is the session's first (or the copy that ran before it has ended since).
    bool IsFirst() const { return owned_; }

    // For a later start: hands the start over to the running copy, which shows its main window;
    // waits while that copy is still starting or ending. True when it answered. Otherwise IsFirst()
    // tells whether the copy ended meanwhile, so that this start is now the first; if not, the name
    // is held by something that does not answer (a copy that hangs, or another program).
    // Only a window of a process whose program file says, in its version information, that it is this program (its
    // product and original file name) is asked: a renamed copy is, another program holding the name is not.
    bool HandOver();

    // Sent to the running copy's main window; it answers kShown once it has shown itself.
    static UINT ShowRequestMessage();
    static constexpr LRESULT kShown = 0x47524E;

private:
    bool AskToShow(HWND window) const;
    void TakeOverWithin(DWORD milliseconds);

    UniqueKernelObject mutex_;
    std::wstring windowClass_;
    std::wstring identity_;
    bool owned_ = false;
};
