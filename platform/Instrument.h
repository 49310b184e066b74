// Benchmark instrumentation, present only in a build made with the option GRINLET_INSTRUMENT (bench/run.sh makes
// such a copy for itself; the shipped program contains none of it): start-up marks and a count of the messages
// our window procedures handle, kept in a block of shared memory that the benchmark reads from outside.
#pragma once

#include <windows.h>

#include <string>

namespace instrument {

inline constexpr int kMaxMarks = 32;

// The shared block, named after the process: BlockName(GetCurrentProcessId()).
struct Block {
    volatile LONG messages;  // calls into our window procedures since start
    volatile LONG markCount;
    struct Mark {
        char label[24];
        LONGLONG counter;  // QueryPerformanceCounter, comparable across processes
    } marks[kMaxMarks];
};

inline std::wstring BlockName(DWORD processId) { return L"GrinletInstrument." + std::to_wstring(processId); }

#ifdef GRINLET_INSTRUMENT
void Mark(const char* label);   // notes the moment a start-up step ends
void Message(UINT message);     // one message reached one of our window procedures
#else
inline void Mark(const char*) {}
inline void Message(UINT) {}
#endif

}  // namespace instrument
