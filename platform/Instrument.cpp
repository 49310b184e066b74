// Benchmark instrumentation (only in a build with GRINLET_INSTRUMENT): the shared block and its marks.
#include "Instrument.h"

#include <cstring>

namespace instrument {
namespace {

Block* SharedBlock() {
    static Block* const block = [] {
        const HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Block),
                                                  BlockName(GetCurrentProcessId()).c_str());
        // Kept open for the life of the process, so that the benchmark can read it at any time.
        return mapping ? static_cast<Block*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(Block))) : nullptr;
    }();
    return block;
}

}  // namespace

void Mark(const char* label) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    Block* const block = SharedBlock();
    if (!block || block->markCount >= kMaxMarks) return;
    Block::Mark& mark = block->marks[block->markCount];
    strncpy(mark.label, label, sizeof(mark.label) - 1);
    mark.counter = now.QuadPart;
    InterlockedIncrement(&block->markCount);
}

void Message(UINT message) {
    Block* const block = SharedBlock();
    if (!block) return;
    InterlockedIncrement(&block->messages);
    static bool painted = false;
    if (message == WM_PAINT && !painted) {
        painted = true;
        Mark("first WM_PAINT");
    }
}

}  // namespace instrument
