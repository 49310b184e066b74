// The stack protector's guard: a value of each start, whether or not the system's random source answers.
#include "platform/StackGuard.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

extern "C" std::uintptr_t __stack_chk_guard;
extern "C" [[noreturn]] void __stack_chk_fail();

namespace {

// What the compiler's library guards with when its provider fails: 0xFF and '\n' in the two highest bytes.
constexpr std::uintptr_t kTerminator = std::uintptr_t{0xFF0A} << (8 * (sizeof(std::uintptr_t) - 2));

BOOLEAN WINAPI FailingSource(PVOID buffer, ULONG length) {
    std::memset(buffer, 0x41, length);  // what a failing source leaves in the buffer is no part of the guard
    return FALSE;
}

// The guard that the start's seeding sets, read back; the test's own guard is put back at once, before any function
// that checks it returns.
__attribute__((no_stack_protector)) std::uintptr_t GuardSeededWith(RandomFunction random) {
    const std::uintptr_t own = __stack_chk_guard;
    SeedStackGuard(random);
    const std::uintptr_t seeded = StackGuard();
    __stack_chk_guard = own;
    return seeded;
}

constexpr char kPrintGuard[] = "--print-guard";
constexpr char kFailCheck[] = "--fail-check";

struct Started {
    std::string output;
    DWORD exitCode = 0;
};

// Another start of this program with this argument: what it printed, and how it ended.
Started StartAgain(const wchar_t* argument) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE reading = nullptr, writing = nullptr;
    if (!CreatePipe(&reading, &writing, &inherit, 0)) return {"<no pipe>"};
    SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writing;
    startup.hStdError = writing;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring command = L"\"" + ProgramFileName() + L"\" " + argument;
    PROCESS_INFORMATION process{};
    const bool started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(writing);
    std::string output;
    char buffer[256];
    DWORD got = 0;
    while (started && ReadFile(reading, buffer, sizeof(buffer), &got, nullptr) && got) output.append(buffer, got);
    CloseHandle(reading);
    if (!started) return {"<the start failed>"};
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return {output, exitCode};
}

TEST(StackGuardTest, WithoutItsRandomSourceTheGuardIsStillOneOfItsOwn) {
    struct Case {
        const char* source;
        RandomFunction random;
    } cases[] = {{"none found", nullptr}, {"failing", FailingSource}};
    std::set<std::uintptr_t> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        for (int seeding = 0; seeding < 2; ++seeding) {
            const std::uintptr_t guard = GuardSeededWith(c.random);
            EXPECT_NE(guard, kTerminator) << "the value everyone knows";
            EXPECT_NE(guard, 0u);
            EXPECT_TRUE(seen.insert(guard).second) << std::hex << guard << " came twice";
        }
    }
}

TEST(StackGuardTest, EachStartOfTheProgramHasAGuardOfItsOwn) {
    std::set<std::string> seen;
    for (int start = 0; start < 3; ++start) {
        const std::string guard = StartAgain(L"--print-guard").output;
        SCOPED_TRACE("start " + std::to_string(start) + ": " + guard);
        ASSERT_FALSE(guard.empty());
        ASSERT_EQ(guard.find_first_not_of("0123456789abcdef"), std::string::npos) << "not a number";
        const std::uintptr_t value = static_cast<std::uintptr_t>(std::stoull(guard, nullptr, 16));
        EXPECT_NE(value, 0u) << "the start did not seed its guard";
        EXPECT_NE(value, kTerminator) << "the value everyone knows";
        EXPECT_TRUE(seen.insert(guard).second) << "two starts had the same guard";
    }
}

// A failed check ends the program there and then, with the code Windows gives an overrun stack; nothing after it runs.
TEST(StackGuardTest, AFailedCheckEndsTheProgramAtOnce) {
    const Started failed = StartAgain(L"--fail-check");
    EXPECT_EQ(failed.exitCode, 0xC0000409u) << "STATUS_STACK_BUFFER_OVERRUN";
    EXPECT_EQ(failed.output.find("after the failure"), std::string::npos) << failed.output;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kPrintGuard) == 0) {
        std::printf("%llx\n", static_cast<unsigned long long>(StackGuard()));
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], kFailCheck) == 0) {
        __stack_chk_fail();
        std::puts("after the failure");  // never reached
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
