// One running copy of the program per user session, and a later start's hand-over to it.
#include "SingleInstance.h"

#include "VersionInfo.h"

#include <vector>

namespace {

// How long a later start waits for the running copy: while it is still starting, before its
// window exists, and while it is ending, before it lets go of the mutex.
constexpr DWORD kHandOverTime = 10000;
constexpr DWORD kAnswerTime = 5000;  // for the running copy to answer the request
constexpr DWORD kRetryTime = 100;

// What a program file says it is: its product and the name it was built under, which a renamed copy keeps (Grinlet
// and Grinlet.exe, for "Grinlet (1).exe" as for "Grinlet.exe"). Empty for a file that says neither.
std::wstring IdentityOf(const std::wstring& product, const std::wstring& originalName) {
    return product.empty() || originalName.empty() ? std::wstring() : product + L"\n" + originalName;
}

std::wstring ProgramIdentity(HMODULE module) {
    return IdentityOf(VersionString(module, L"ProductName"), VersionString(module, L"OriginalFilename"));
}

std::wstring FileIdentity(const std::wstring& path) {
    const UniqueModule file = ProgramFileAsData(path);
    return file ? ProgramIdentity(file.get()) : std::wstring();
}

// The full path of the program file a process runs; empty when the process cannot be asked.
std::wstring ProgramOfProcess(DWORD processId) {
    const UniqueKernelObject process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return {};
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        DWORD length = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(process.get(), 0, path.data(), &length)) return std::wstring(path.data(), length);
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
}

}  // namespace

TSingleInstance::TSingleInstance(const std::wstring& name, const wchar_t* windowClass)
    : windowClass_(windowClass), identity_(ProgramIdentity(GetModuleHandleW(nullptr))) {
    // "Local\": the session's namespace, so each signed-in user has a copy of their own.
    const std::wstring mutexName = L"Local\\" + name + L".RunningCopy";
    mutex_.reset(CreateMutexW(nullptr, TRUE, mutexName.c_str()));
    // Without a mutex there is nothing to tell the copies apart by: this start runs as usual.
    owned_ = !mutex_ || GetLastError() != ERROR_ALREADY_EXISTS;
}

TSingleInstance::~TSingleInstance() {
    if (owned_ && mutex_) ReleaseMutex(mutex_.get());
}

UINT TSingleInstance::ShowRequestMessage() {
    static const UINT message = RegisterWindowMessageW(L"Grinlet.ShowRunningCopy");
    return message;
}

bool TSingleInstance::HandOver() {
    const DWORD start = GetTickCount();
    while (!owned_ && GetTickCount() - start < kHandOverTime) {
        for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, windowClass_.c_str(), nullptr));)
            if (AskToShow(window)) return true;
        TakeOverWithin(kRetryTime);
    }
    return false;
}

bool TSingleInstance::AskToShow(HWND window) const {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // A window of this class in another program is not the running copy, whatever it answers: only one whose program
    // file is this program, by what the file says it is, whatever its name.
    const std::wstring program = ProgramOfProcess(processId);
    if (identity_.empty() || program.empty() || FileIdentity(program) != identity_) return false;
    // The user started this copy, so it may set the foreground window; the running copy does so in its place.
    AllowSetForegroundWindow(processId);
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window, ShowRequestMessage(), 0, 0, SMTO_ABORTIFHUNG, kAnswerTime, &answer) &&
           answer == static_cast<DWORD_PTR>(kShown);
}

void TSingleInstance::TakeOverWithin(DWORD milliseconds) {
    // An abandoned mutex is a copy that ended without letting go (killed, say): it is ours all the same.
    const DWORD result = WaitForSingleObject(mutex_.get(), milliseconds);
    owned_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}
