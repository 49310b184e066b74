// Test helper: a program that crashes at once, writing to address 0.
#include <windows.h>

int wmain() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
