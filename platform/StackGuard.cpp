// The stack protector's guard and its failure, the program's own in place of the compiler's library's.
#include "StackGuard.h"

// The names the compiler's checks use (-fstack-protector-strong): defined here, the library's are never linked.
extern "C" {
std::uintptr_t __stack_chk_guard;
[[noreturn]] void __stack_chk_fail();
}

namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15;

// splitmix64's finaliser: every bit of the input moves about half the bits of the output.
constexpr std::uint64_t Scramble(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xBF58476D1CE4E5B9;
    value ^= value >> 27;
    value *= 0x94D049BB133111EB;
    return value ^ (value >> 31);
}

class Mixer {
public:
    void Add(std::uint64_t value) { state_ = Scramble(state_ ^ value) + kGolden; }
    std::uint64_t Value() const { return Scramble(state_); }

private:
    std::uint64_t state_ = kGolden;
};

}  // namespace

__attribute__((no_stack_protector)) std::uintptr_t NewStackGuard(RandomFunction random) {
    Mixer mixer;
    std::uint64_t randomBits = 0;
    const bool randomGiven = random && random(&randomBits, sizeof(randomBits));
    mixer.Add(randomGiven ? randomBits : 0);
    mixer.Add(randomGiven);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    mixer.Add((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    mixer.Add(static_cast<std::uint64_t>(counter.QuadPart));
    mixer.Add(GetTickCount64());
    mixer.Add((std::uint64_t{GetCurrentProcessId()} << 32) | GetCurrentThreadId());
    // ASLR places the stack and the program anew at each start.
    mixer.Add(reinterpret_cast<std::uintptr_t>(&counter));
    mixer.Add(reinterpret_cast<std::uintptr_t>(&NewStackGuard));
    const std::uint64_t mixed = mixer.Value();
    return static_cast<std::uintptr_t>(sizeof(std::uintptr_t) == 8 ? mixed : mixed ^ (mixed >> 32));
}

__attribute__((no_stack_protector)) void SeedStackGuard(RandomFunction random) {
    __stack_chk_guard = NewStackGuard(random);
}

std::uintptr_t StackGuard() { return __stack_chk_guard; }

// An overwritten stack: nothing of the program may run on, not even a handler of its exceptions. The process ends
// there, with the exit code Windows gives an overrun stack (STATUS_STACK_BUFFER_OVERRUN).
extern "C" [[noreturn]] void __stack_chk_fail() {
    constexpr UINT kStackBufferOverrun = 0xC0000409;
    TerminateProcess(GetCurrentProcess(), kStackBufferOverrun);
    __builtin_unreachable();
}
