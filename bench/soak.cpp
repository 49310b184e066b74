// Drives the real Grinlet for a long session (many copies from the palette, the tray menu opened and closed
// many times) and reports its GDI and USER objects, handles and private memory before and after.
//   soak.exe GRINLET.exe COPIES MENUS
// Prints "sample LABEL GDI USER HANDLES PRIVATE_KB WORKINGSET_KB VIRTUAL_KB WINDOWS" lines (-1: the system gave
// no figure),
// then "copies N CLIPBOARD_CHANGES" and "menus N OPENED" and, when something went wrong, "error ...".
#include "Handles.h"
#include "Measure.h"

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
#include <winternl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail(const wchar_t* what) {
    std::wprintf(L"error %ls (%lu)\n", what, GetLastError());
    std::exit(1);
}

// Memory inside the driven process, for the list view messages that take a pointer.
class RemoteBuffer {
public:
    RemoteBuffer(HANDLE process, size_t size)
        : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {
        if (!address_) Fail(L"cannot allocate memory in Grinlet");
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    ~RemoteBuffer() { VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }
    LPARAM Address() const { return reinterpret_cast<LPARAM>(address_); }
    template <class T>
    void Write(const T& value) {
        if (!WriteProcessMemory(process_, address_, &value, sizeof(value), nullptr)) Fail(L"cannot write to Grinlet");
    }
    template <class T>
    T Read() const {
        T value{};
        if (!ReadProcessMemory(process_, address_, &value, sizeof(value), nullptr)) Fail(L"cannot read from Grinlet");
        return value;
    }

private:
    HANDLE process_;
    void* address_;
};

struct Sample {
    long long gdi = -1, user = -1, handles = -1, privateKb = -1, workingSetKb = -1, virtualKb = -1, windows = -1;
};

// The process's windows, top-level and message-only, with everything inside them.
long long CountWindows(DWORD processId) {
    struct Count {
        DWORD processId;
        long long windows = 0;
    } count{processId};
    const WNDENUMPROC countChild = [](HWND, LPARAM data) -> BOOL {
        ++reinterpret_cast<Count*>(data)->windows;
        return TRUE;
    };
    for (const HWND parent : {HWND(nullptr), HWND_MESSAGE}) {
        for (HWND window = FindWindowExW(parent, nullptr, nullptr, nullptr); window;
             window = FindWindowExW(parent, window, nullptr, nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != processId) continue;
            ++count.windows;
            EnumChildWindows(window, countChild, reinterpret_cast<LPARAM>(&count));
        }
    }
    return count.windows;
}

long long OrUnknown(long long value) { return value > 0 ? value : -1; }  // Wine answers 0 where it keeps no count

Sample Measure(HANDLE process, DWORD processId) {
    Sample sample;
    sample.gdi = OrUnknown(GetGuiResources(process, GR_GDIOBJECTS));
    sample.user = OrUnknown(GetGuiResources(process, GR_USEROBJECTS));
    DWORD handles = 0;
    if (GetProcessHandleCount(process, &handles)) sample.handles = OrUnknown(handles);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof(memory);
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory))) {
        sample.privateKb = OrUnknown(static_cast<long long>(memory.PrivateUsage / 1024));
        sample.workingSetKb = OrUnknown(static_cast<long long>(memory.WorkingSetSize / 1024));
    }
    VM_COUNTERS counters{};
    if (NT_SUCCESS(NtQueryInformationProcess(process, ProcessVmCounters, &counters, sizeof(counters), nullptr)))
        sample.virtualKb = OrUnknown(static_cast<long long>(counters.VirtualSize / 1024));
    sample.windows = OrUnknown(CountWindows(processId));
    return sample;
}

// Waits until the window's thread has handled everything sent and posted to it so far.
void Settle(HWND window) {
    for (int i = 0; i < 3; ++i) {
        DWORD_PTR ignored;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
        Sleep(100);
    }
}

void Report(const wchar_t* label, HANDLE process, HWND window) {
    Settle(window);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const Sample s = Measure(process, processId);
    std::wprintf(L"sample %ls %lld %lld %lld %lld %lld %lld %lld\n", label, s.gdi, s.user, s.handles, s.privateKb,
                 s.workingSetKb, s.virtualKb, s.windows);
    std::fflush(stdout);
    // The Linux side reads the process's memory as each sample line arrives: the program stays idle meanwhile.
    Sleep(500);
}

class Palette {
public:
    Palette(HANDLE process, HWND list) : list_(list), item_(process, 256) {
        count_ = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
        if (count_ <= 0) Fail(L"the palette has no items");
    }

    // One copy, the way a person makes it: select an entry, then press Enter or double-click it.
    void Copy(int n) {
        const int index = n % count_;
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = 0;
        item_.Write(state);
        SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), item_.Address());
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        item_.Write(state);
        SendMessageW(list_, LVM_SETITEMSTATE, index, item_.Address());
        if (n % 2 == 0) {
            SendMessageW(list_, WM_KEYDOWN, VK_RETURN, 1);
            SendMessageW(list_, WM_KEYUP, VK_RETURN, 0xC0000001);
        } else {
            RECT bounds{};
            bounds.left = LVIR_ICON;
            item_.Write(bounds);
            SendMessageW(list_, LVM_GETITEMRECT, index, item_.Address());
            bounds = item_.Read<RECT>();
            const LPARAM at = MAKELPARAM((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
            SendMessageW(list_, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            SendMessageW(list_, WM_LBUTTONUP, 0, at);
        }
    }

private:
    HWND list_;
    RemoteBuffer item_;
    int count_ = 0;
};

HWND OpenMenuOf(DWORD processId) {
    for (HWND window = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); window;
         window = FindWindowExW(nullptr, window, L"#32768", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window)) return window;
    }
    return nullptr;
}

// Opens the tray menu as a left click on the icon does, waits for it to show, then closes it as a click
// elsewhere would (the menu owner's WM_CANCELMODE).
bool OpenAndCloseTrayMenu(HWND tray, HWND form, DWORD processId) {
    PostTrayNotification(tray, WM_LBUTTONDOWN);
    PostTrayNotification(tray, WM_LBUTTONUP);
    HWND menu = nullptr;
    for (int i = 0; i < 2000 && !menu; ++i) {
        menu = OpenMenuOf(processId);
        if (!menu) Sleep(1);
    }
    if (!menu) return false;
    PostMessageW(form, WM_CANCELMODE, 0, 0);
    for (int i = 0; i < 2000 && OpenMenuOf(processId); ++i) Sleep(1);
    return !OpenMenuOf(processId);
}

DWORD ClipboardSequence() { return GetClipboardSequenceNumber(); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fwprintf(stderr, L"usage: soak GRINLET.exe COPIES MENUS\n");
        return 2;
    }
    const std::wstring program = argv[1];
    const int copies = _wtoi(argv[2]);
    const int menus = _wtoi(argv[3]);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION created{};
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &created))
        Fail(L"cannot start Grinlet");
    const UniqueKernelObject process(created.hProcess), thread(created.hThread);
    WaitForInputIdle(created.hProcess, 20000);
    HWND form = nullptr, list = nullptr;
    for (int i = 0; i < 400 && !(list && IsWindowVisible(form)); ++i) {
        form = FindProcessWindow(created.dwProcessId, L"TGrinletForm");
        list = form ? FindWindowExW(form, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
        if (!(list && IsWindowVisible(form))) Sleep(50);
    }
    if (!list) Fail(L"Grinlet's window and palette did not appear");
    const HWND tray = FindProcessWindow(created.dwProcessId, L"TTrayIconWindow");

    Palette palette(created.hProcess, list);
    // A first round, not counted: whatever is made once and then kept (the clipboard's window, menu pictures).
    for (int n = 0; n < 100; ++n) palette.Copy(n);
    if (tray)
        for (int n = 0; n < 10; ++n) OpenAndCloseTrayMenu(tray, form, created.dwProcessId);
    Report(L"before", created.hProcess, form);

    const DWORD sequenceBefore = ClipboardSequence();
    for (int n = 0; n < copies; ++n) {
        palette.Copy(n);
        if ((n + 1) % (copies / 2 > 0 ? copies / 2 : 1) == 0 && n + 1 < copies) Report(L"copies-half", created.hProcess, form);
    }
    Settle(form);
    const DWORD clipboardChanges = ClipboardSequence() - sequenceBefore;
    Report(L"after-copies", created.hProcess, form);
    std::wprintf(L"copies %d %lu\n", copies, clipboardChanges);

    int opened = 0;
    if (tray) {
        for (int n = 0; n < menus; ++n) opened += OpenAndCloseTrayMenu(tray, form, created.dwProcessId) ? 1 : 0;
        Report(L"after-menus", created.hProcess, form);
    }
    std::wprintf(L"menus %d %d%ls\n", tray ? menus : 0, opened, tray ? L"" : L" no-tray-icon");

    PostMessageW(form, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(created.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(created.hProcess, 1);
        std::wprintf(L"error Grinlet did not close\n");
        return 1;
    }
    return 0;
}
