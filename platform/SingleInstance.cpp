// One running copy of the program per user session, and a later start's hand-over to it.
#include "SingleInstance.h"

namespace {

// How long a later start waits for the running copy: while it is still starting, before its
// window exists, and while it is ending, before it lets go of the mutex.
constexpr DWORD kHandOverTime = 10000;
constexpr DWORD kAnswerTime = 5000;  // for the running copy to answer the request
constexpr DWORD kRetryTime = 100;

}  // namespace

TSingleInstance::TSingleInstance(const std::wstring& name, const wchar_t* windowClass) : windowClass_(windowClass) {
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

void TSingleInstance::HandOver() {
    const DWORD start = GetTickCount();
    while (!owned_ && GetTickCount() - start < kHandOverTime) {
        const HWND window = FindWindowW(windowClass_.c_str(), nullptr);
        if (window && AskToShow(window)) return;
        TakeOverWithin(kRetryTime);
    }
}

bool TSingleInstance::AskToShow(HWND window) const {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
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
