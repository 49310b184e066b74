// Move-only owners for the Win32 handles the program creates, so that no handle outlives its owner.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <utility>

// Pairs a handle with the function that frees it, fixed at compile time as a template argument.
// Ownership moves through release(), which leaves the source null, and reset(), which frees what
// the target held. The functions in detail adapt calls whose signatures differ from Free's.
template <typename Handle, BOOL (WINAPI *Free)(Handle)>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        // Moving onto itself keeps the handle: release() has emptied handle_ before reset() tests
        // it, so nothing is freed.
        reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    Handle get() const { return handle_; }
    // Only null counts as empty; INVALID_HANDLE_VALUE, which CreateFileW returns on failure, tests
    // true.
    explicit operator bool() const { return handle_ != nullptr; }
    Handle release() { return std::exchange(handle_, nullptr); }
    void reset(Handle handle = nullptr) {
        if (handle_) Free(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

namespace detail {
// GlobalFree returns null on success, which the comparison turns into TRUE.
inline BOOL WINAPI FreeGlobal(HGLOBAL memory) { return GlobalFree(memory) == nullptr; }
inline BOOL WINAPI DestroyImageList(HIMAGELIST list) { return ImageList_Destroy(list); }
// DeleteObject takes any HGDIOBJ, while Free must take exactly an HFONT.
inline BOOL WINAPI DeleteFont(HFONT font) { return DeleteObject(font); }
inline BOOL WINAPI DeleteBitmap(HBITMAP bitmap) { return DeleteObject(bitmap); }
}  // namespace detail

using UniqueMenu = UniqueHandle<HMENU, DestroyMenu>;
using UniqueIcon = UniqueHandle<HICON, DestroyIcon>;
using UniqueImageList = UniqueHandle<HIMAGELIST, detail::DestroyImageList>;
using UniqueBitmap = UniqueHandle<HBITMAP, detail::DeleteBitmap>;
using UniqueFont = UniqueHandle<HFONT, detail::DeleteFont>;
using UniqueGlobal = UniqueHandle<HGLOBAL, detail::FreeGlobal>;
using UniqueKernelObject = UniqueHandle<HANDLE, CloseHandle>;  // a process, thread or event
using UniqueFile = UniqueKernelObject;
using UniqueHook = UniqueHandle<HHOOK, UnhookWindowsHookEx>;
using UniqueModule = UniqueHandle<HMODULE, FreeLibrary>;  // a module loaded by the program, or a file mapped as data
