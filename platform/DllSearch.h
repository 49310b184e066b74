// Where the process looks for a DLL loaded by its bare name: System32 alone, not the program's folder.
#pragma once

#include <windows.h>

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);

// Narrows the search for every DLL loaded by name from now on, the program's own and those that the system's DLLs
// load on its behalf, to System32: a DLL planted beside the program (a Downloads folder, say) or in the current
// directory is never loaded. Where this Windows lacks SetDefaultDllDirectories (Windows 7 without its update
// KB2533623), SetDllDirectoryW(L"") takes the current directory out of the search, all that it can do there.
// The program calls it first, before anything else loads. True when the search is System32 alone.
bool NarrowDllSearch();
// The same with the function found (or not found) by the caller: tests take each way in a process of its own.
bool NarrowDllSearch(SetDefaultDllDirectoriesFunction setDefaultDllDirectories);
