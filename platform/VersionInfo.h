// A program file's version information, read as data: what the file says it is (its product, the name it was built
// under), which stays with a copy of the file whatever it is renamed to.
#pragma once

#include <windows.h>

#include "Handles.h"

#include <span>
#include <string>
#include <string_view>

// The value of a string of the version information (its first string table), "ProductName" say; empty when it has
// none, or when the information is damaged (a size that runs past its block or the resource): nothing past the
// resource is read.
std::wstring VersionString(std::span<const BYTE> resource, std::wstring_view name);
// The same from the module's version resource; empty when it has none.
std::wstring VersionString(HMODULE module, std::wstring_view name);

// A program file on disk mapped as data, for its resources: none of its code runs, nothing it imports is loaded.
// Null when it cannot be read.
UniqueModule ProgramFileAsData(const std::wstring& path);
