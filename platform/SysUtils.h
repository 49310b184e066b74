// Run-time helpers: the program's own path, path cutting and text conversion.
#pragma once

#include <string>
#include <string_view>

// Full path of the running program's file.
std::wstring ProgramFileName();

// The path cut after its last delimiter ("\\" or ":"), so a folder keeps its trailing backslash.
std::wstring ExtractFilePath(std::wstring_view path);

// The folder of the running program's file plus a file name: where the program keeps its files.
std::wstring PathBesideProgram(std::wstring_view fileName);

// Conversions between the program's UTF-16 texts and the system's ANSI code page.
std::string AnsiFromWide(std::wstring_view text);
std::wstring WideFromAnsi(std::string_view text);
