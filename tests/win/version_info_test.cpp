// The version information read as data, as the second start reads the running copy's program file: what this
// program's own file says, the same from a renamed copy, and nothing from damaged information or a file that is no
// program.
#include "platform/SysUtils.h"
#include "platform/VersionInfo.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// This program's version resource, as bytes of its own.
std::vector<BYTE> OwnVersionResource() {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION);
    if (!resource) return {};
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    return std::vector<BYTE>(bytes, bytes + SizeofResource(module, resource));
}

// Where a string's block begins in the resource: its key, searched as UTF-16, less the block's three WORDs.
size_t BlockOf(const std::vector<BYTE>& resource, const std::wstring& key) {
    const std::wstring text = key + L'\0';
    for (size_t at = 6; at + text.size() * 2 <= resource.size(); at += 2)
        if (std::memcmp(resource.data() + at, text.data(), text.size() * 2) == 0) return at - 6;
    return 0;
}

void SetWord(std::vector<BYTE>& bytes, size_t at, WORD value) { std::memcpy(bytes.data() + at, &value, sizeof(value)); }

TEST(VersionInfoTest, TheProgramsOwnFileSaysItIsGrinlet) {
    EXPECT_EQ(VersionString(GetModuleHandleW(nullptr), L"ProductName"), L"Grinlet");
    EXPECT_EQ(VersionString(GetModuleHandleW(nullptr), L"OriginalFilename"), L"Grinlet.exe");
    EXPECT_EQ(VersionString(GetModuleHandleW(nullptr), L"NoSuchString"), L"");
}

TEST(VersionInfoTest, ARenamedCopyMappedAsDataSaysTheSame) {
    const std::wstring copy = PathBesideProgram(L"Grinlet (1).exe");
    ASSERT_TRUE(CopyFileW(ProgramFileName().c_str(), copy.c_str(), FALSE));
    {
        const UniqueModule file = ProgramFileAsData(copy);
        ASSERT_TRUE(file);
        EXPECT_EQ(VersionString(file.get(), L"ProductName"), L"Grinlet");
        EXPECT_EQ(VersionString(file.get(), L"OriginalFilename"), L"Grinlet.exe");
    }
    DeleteFileW(copy.c_str());
    const std::wstring text = PathBesideProgram(L"version_info_test.txt");
    const HANDLE file = CreateFileW(text.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "Left=300\r\n", 10, &written, nullptr);
    CloseHandle(file);
    EXPECT_FALSE(ProgramFileAsData(text)) << "a text file taken for a program";
    EXPECT_FALSE(ProgramFileAsData(PathBesideProgram(L"no such file.exe")));
    DeleteFileW(text.c_str());
}

TEST(VersionInfoTest, DamagedInformationGivesNothingAndIsNotReadPast) {
    const std::vector<BYTE> resource = OwnVersionResource();
    ASSERT_GT(resource.size(), 100u);
    ASSERT_EQ(VersionString(resource, L"ProductName"), L"Grinlet");
    // Cut anywhere: the outer block's size runs past the end, and nothing is given.
    for (size_t size = 0; size < resource.size(); ++size) {
        const std::vector<BYTE> cut(resource.begin(), resource.begin() + static_cast<ptrdiff_t>(size));
        ASSERT_EQ(VersionString(cut, L"ProductName"), L"") << "cut to " << size << " bytes";
    }
    const size_t product = BlockOf(resource, L"ProductName");
    ASSERT_NE(product, 0u);
    const struct Case {
        const char* damage;
        size_t at;
        WORD value;
    } cases[] = {
        {"the outer size past the resource", 0, static_cast<WORD>(resource.size() + 2)},
        {"the outer size below its own header", 0, 4},
        {"the string's size past its table", product, 0xFFF0},
        {"the string's value longer than its block", product + 2, 0x7FFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        std::vector<BYTE> damaged = resource;
        SetWord(damaged, c.at, c.value);
        EXPECT_EQ(VersionString(damaged, L"ProductName"), L"");
    }
}

}  // namespace
