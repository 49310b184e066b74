// Where the process looks for a DLL loaded by its bare name: System32 alone, not the program's folder.
#include "DllSearch.h"

#include "SystemFunction.h"

bool NarrowDllSearch() {
    return NarrowDllSearch(SystemFunction<SetDefaultDllDirectoriesFunction>(L"kernel32.dll", "SetDefaultDllDirectories"));
}

bool NarrowDllSearch(SetDefaultDllDirectoriesFunction setDefaultDllDirectories) {
    if (setDefaultDllDirectories && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return true;
    SetDllDirectoryW(L"");
    return false;
}
