// Run-time helpers: the program's own path, path cutting and text conversion.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Full path of the running program's file.
std::wstring ProgramFileName();

// The path cut after its last delimiter ("\\" or ":"), so a folder keeps its trailing backslash.
std::wstring ExtractFilePath(std::wstring_view path);

// The folder of the running program's file plus a file name: where the program keeps its files.
std::wstring PathBesideProgram(std::wstring_view fileName);

// A whole number in decimal digits, with a minus sign when negative. (std::to_wstring would bring the C library's
// whole formatted-printing machinery into the program, about 20 KiB of the 32-bit build.)
std::wstring IntToStr(int value);

// Conversions between the program's UTF-16 texts and the system's ANSI code page.
std::string AnsiFromWide(std::wstring_view text);
std::wstring WideFromAnsi(std::string_view text);

// The same file under a name that a program taking ANSI paths (such as the WinHelp viewer) can
// open: the path itself when it survives the ANSI code page and fits in MAX_PATH, else its short
// (8.3) form when the volume has one, else the path unchanged.
std::wstring PathForAnsiProgram(const std::wstring& path);

// The same file under a name of fewer than MAX_PATH characters, which the shell's calls need: the
// path itself when it is that short, else the file's name in its folder's short (8.3) form when
// the volume has one, else the path unchanged. Every character of a name that fits is kept.
std::wstring PathWithinMaxPath(const std::wstring& path);

// The Windows version as the system reports it to this program (the manifest names Windows 10,
// so Windows 10 and 11 report 10.0; under wine, the prefix's or the program's version setting).
struct TWindowsVersion {
    unsigned long Major = 0;
    unsigned long Minor = 0;
};
TWindowsVersion WindowsVersion();
// The step that asks the system, replaceable so that tests can be any Windows.
extern std::function<TWindowsVersion()> WindowsVersionFunction;
