// A DLL of the DLL search test's own, which no system has: where a load by its bare name finds it shows where the
// search looks.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
