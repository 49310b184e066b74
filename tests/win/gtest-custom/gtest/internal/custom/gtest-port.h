// GoogleTest's port settings for the Windows programs: gtest-port.h includes this header by this name, and this
// folder comes before GoogleTest's own in their include path (CMakeLists.txt).
// Grinlet is built with the win32 thread model, whose standard library (GCC 12) has no std::mutex or
// std::condition_variable; GoogleTest builds only its Notification on them (which its own thread class uses to hold
// a new thread until it may start). Here it is a Win32 event instead. GoogleTest's locks are Win32's on Windows.
#ifndef GRINLET_GTEST_CUSTOM_PORT_H
#define GRINLET_GTEST_CUSTOM_PORT_H

#include <windows.h>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
public:
    Notification() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Notification() { CloseHandle(event_); }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { SetEvent(event_); }
    void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

private:
    HANDLE event_;
};

}  // namespace testing::internal

#endif
