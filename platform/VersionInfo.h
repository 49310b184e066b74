// A program file's version information, read as data: what the file says it is (its product, the name it was built
// under), which stays with a copy of the file whatever it is renamed to.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The value of a string of the module's version information (its first string table), "ProductName" say; empty
// when the module has none, or the information is damaged.
std::wstring VersionString(HMODULE module, std::wstring_view name);

// The same from a program file on disk, mapped as data: none of its code runs, nothing it imports is loaded.
std::wstring FileVersionString(const std::wstring& path, std::wstring_view name);
