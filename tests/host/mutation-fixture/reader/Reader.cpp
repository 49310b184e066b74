#include "Reader.h"

#include <stdexcept>

// Refused, and a test names the refusal: each weakening of it is noticed.
int Sized(int size) {
    if (size > 10) throw std::runtime_error("too large");
    return size;
}

// Refused, and no test looks: each weakening of it survives.
int Signed(int value) {
    if (value < 0) throw std::runtime_error("negative");
    return value;
}

// A number that no input can tell apart from another: the start is overwritten before it is read.
int Started(int size) {
    int start = 7;
    start = size;
    return start;
}
