// The system's WinHelp viewer, started by its full path in the system's folders.
#include "HelpViewer.h"

#include "Handles.h"
#include "SysUtils.h"

#include <vector>

namespace {

using FolderFunction = UINT(WINAPI*)(LPWSTR, UINT);

// winhlp32.exe in the folder that the function names, when it is there.
std::wstring ViewerIn(FolderFunction folderOf) {
    std::vector<wchar_t> folder(MAX_PATH);
    const UINT length = folderOf(folder.data(), static_cast<UINT>(folder.size()));
    if (length == 0 || length >= folder.size()) return {};
    std::wstring viewer(folder.data(), length);
    if (viewer.back() != L'\\') viewer += L'\\';
    viewer += L"winhlp32.exe";
    const DWORD attributes = GetFileAttributesW(viewer.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    return viewer;
}

}  // namespace

std::wstring InstalledHelpViewer() {
    // Windows keeps the viewer in the Windows folder, Wine in System32.
    std::wstring viewer = ViewerIn(GetSystemWindowsDirectoryW);
    return viewer.empty() ? ViewerIn(GetSystemDirectoryW) : viewer;
}

bool StartHelpViewer(const std::wstring& viewer, const std::wstring& helpFile, UINT command) {
    if (command != HELP_CONTENTS || viewer.empty()) return false;
    std::wstring commandLine = L"\"" + viewer + L"\" \"" + helpFile + L"\"";
    const std::wstring folder = ExtractFilePath(viewer);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(viewer.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process))
        return false;
    // Nothing to wait for: the viewer runs on its own.
    const UniqueKernelObject thread(process.hThread), started(process.hProcess);
    return true;
}
