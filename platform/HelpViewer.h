// The system's WinHelp viewer, started by its full path in the system's folders.
// WinHelp itself starts the viewer by its bare name, winhlp32.exe, and Windows looks for a bare name in the
// program's folder first: a file of that name beside the program (in a Downloads folder, say) would run.
#pragma once

#include <windows.h>

#include <string>

// The viewer in the Windows folder, where Windows keeps it (the system's own folder, never the per-user one a
// terminal server gives older programs), or else in System32, where Wine does; empty where this system has none.
std::wstring InstalledHelpViewer();

// Starts the viewer with the help file, which it opens at its contents (HELP_CONTENTS, the one command the program
// gives), in the Windows folder as its current directory. False when the command is another, or the viewer did
// not start; a help file that the viewer cannot open is the viewer's to report.
bool StartHelpViewer(const std::wstring& viewer, const std::wstring& helpFile, UINT command);
