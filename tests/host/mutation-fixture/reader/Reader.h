/*
 * Functions that return their argument, two of them throwing std::runtime_error outside their
 * range.
 */
#pragma once

int Sized(int size);
int Signed(int value);
int Started(int size);
