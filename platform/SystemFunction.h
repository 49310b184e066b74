// Functions of newer Windows versions, found at run time: the program still starts on Windows 7,
// where importing them would stop it at load. Each caller keeps a classic way for when one is missing.
#pragma once

#include <windows.h>

// The function `name` of a system module the program has already loaded, or null where this Windows lacks it.
template <class Function>
Function SystemFunction(const wchar_t* module, const char* name) {
    const HMODULE handle = GetModuleHandleW(module);
    if (!handle) return nullptr;
    // Through the generic function type, which converts to any other without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(handle, name)));
}

// The same from a system module that the program does not load by itself (shcore.dll, say): loaded from the system
// folder alone, never from beside the program, where this Windows has it, and kept loaded.
template <class Function>
Function LoadedSystemFunction(const wchar_t* module, const char* name) {
    // Windows 7 without its loader update refuses the flag: it has none of these modules anyway.
    if (!GetModuleHandleW(module) && !LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return nullptr;
    return SystemFunction<Function>(module, name);
}
