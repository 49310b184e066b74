// The stack protector's guard and its failure, the program's own in place of the compiler's library's: that one seeds
// its guard in a constructor through a cryptographic provider, which loads DLLs by name before the program can narrow
// where they come from, and falls back to a value everyone knows when the provider fails.
#pragma once

#include <windows.h>

#include <cstdint>

// RtlGenRandom's shape (advapi32's SystemFunction036): fills the buffer, FALSE when it could not.
using RandomFunction = BOOLEAN(WINAPI*)(PVOID buffer, ULONG length);

// A new guard: what the system's random source gives, mixed with what differs between starts and loads nothing (the
// clocks, the process and thread ids, where the stack and the program lie). Without the source (null, or failing), the
// rest alone: still a value of this start, never a fixed one.
std::uintptr_t NewStackGuard(RandomFunction random);

// Sets the guard from NewStackGuard. Only where no function that checks the guard is running: before the entry point.
void SeedStackGuard(RandomFunction random);

// The guard that the compiler's checks compare with.
std::uintptr_t StackGuard();
