// The DLL search narrowed as the program's first step: a DLL loaded by its bare name afterwards comes neither from
// the program's folder nor from the current directory, where it did before, and the system's own still load. The
// search is the whole process's for good, so each way runs in a process of its own (CTest gives each test its own).
#include "platform/DllSearch.h"
#include "platform/SysUtils.h"
#include "platform/SystemFunction.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// Copies of the probe DLL under names of their own: one beside the program, one in the current directory.
constexpr wchar_t kBesideProgram[] = L"grinlet_probe_beside.dll";
constexpr wchar_t kInCurrentDirectory[] = L"grinlet_probe_current.dll";
// A system DLL that nothing here has loaded yet (the system's own DLLs have loaded some of these already).
const wchar_t* SystemDllNotLoaded() {
    for (const wchar_t* name : {L"version.dll", L"msimg32.dll", L"wtsapi32.dll", L"dwmapi.dll", L"mpr.dll", L"netapi32.dll"})
        if (!GetModuleHandleW(name)) return name;
    return nullptr;
}

bool Loads(const wchar_t* name) {
    const HMODULE module = LoadLibraryW(name);
    if (module) FreeLibrary(module);
    return module != nullptr;
}

class DllSearchTest : public testing::Test {
protected:
    void SetUp() override {
        const std::wstring probe = PathBesideProgram(L"dllsearch_probe.dll");
        ASSERT_TRUE(CopyFileW(probe.c_str(), PathBesideProgram(kBesideProgram).c_str(), FALSE));
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"grinlet-dllsearch-" + IntToStr(static_cast<int>(GetCurrentProcessId()));
        CreateDirectoryW(folder_.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(probe.c_str(), (folder_ + L"\\" + kInCurrentDirectory).c_str(), FALSE));
        ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
        // Before: the classic order finds both, so what follows shows the narrowing, not a search that never looked.
        ASSERT_TRUE(Loads(kBesideProgram));
        ASSERT_TRUE(Loads(kInCurrentDirectory));
        systemDll_ = SystemDllNotLoaded();
        ASSERT_NE(systemDll_, nullptr);
    }

    void TearDown() override {
        SetCurrentDirectoryW(ExtractFilePath(ProgramFileName()).c_str());
        DeleteFileW(PathBesideProgram(kBesideProgram).c_str());
        DeleteFileW((folder_ + L"\\" + kInCurrentDirectory).c_str());
        RemoveDirectoryW(folder_.c_str());
    }

    std::wstring folder_;
    const wchar_t* systemDll_ = nullptr;
};

TEST_F(DllSearchTest, NeitherTheProgramsFolderNorTheCurrentDirectoryIsSearched) {
    ASSERT_NE(SystemFunction<SetDefaultDllDirectoriesFunction>(L"kernel32.dll", "SetDefaultDllDirectories"), nullptr)
        << "this system lacks SetDefaultDllDirectories";
    NarrowDllSearch();
    EXPECT_FALSE(Loads(kBesideProgram));
    EXPECT_FALSE(Loads(kInCurrentDirectory));
    EXPECT_TRUE(Loads(systemDll_)) << systemDll_;
}

// Windows 7 without its update KB2533623: the program's folder stays first in the search whatever a program does
// (the load configuration cannot help there either); SetDllDirectoryW(L"") takes the current directory out of the
// search. Wine 8 keeps the current directory in all the same, so this shows the call made by what Wine does show:
// the emptied DLL directory no longer finds the probe in the folder it named.
TEST_F(DllSearchTest, WithoutSetDefaultDllDirectoriesTheDllDirectoryIsEmptied) {
    ASSERT_TRUE(SetCurrentDirectoryW(ExtractFilePath(ProgramFileName()).c_str()));
    ASSERT_TRUE(SetDllDirectoryW(folder_.c_str()));
    ASSERT_TRUE(Loads(kInCurrentDirectory));
    NarrowDllSearch(nullptr);
    EXPECT_TRUE(Loads(kBesideProgram));
    EXPECT_FALSE(Loads(kInCurrentDirectory));
    EXPECT_TRUE(Loads(systemDll_)) << systemDll_;
}

}  // namespace
