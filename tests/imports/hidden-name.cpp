// A program that looks a function up by a name it makes at run time, which no reading of the program finds:
// tests/imports.sh must refuse it rather than pass it with nothing checked.
#include <windows.h>

int main(int argc, char**) {
    char name[] = "GetDpiForWindoW";
    name[sizeof(name) - 2] = static_cast<char>('v' + argc);   // "w" when run without arguments
    return GetProcAddress(GetModuleHandleW(L"user32.dll"), name) ? 0 : 1;
}
