// Whole-file reading, and replacing a file's content so that a failure never leaves it damaged.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

// The file's bytes. EFOpenError when it cannot be opened, or holds more than `largest` bytes (then no more than
// those and a block are read); EReadError when reading it fails.
std::string LoadFileBytes(const std::wstring& path, std::size_t largest = std::numeric_limits<std::size_t>::max());

// Makes the file hold exactly these bytes. They go to a temporary file in the same folder first (created new,
// under the first of PendingFileName's names that is free), which takes the file's place only once it is written
// in full; on any failure the old file stays as it was and the temporary file is removed. EFCreateError (naming path) when the file cannot be
// created or replaced, EWriteError when writing fails.
void SaveFileBytes(const std::wstring& path, std::string_view bytes);

// The temporary file's name for each attempt: beside the file, this process's own.
std::wstring PendingFileName(const std::wstring& path, int attempt);

// The write step of SaveFileBytes, replaceable so that tests can make a write fail.
extern std::function<BOOL(HANDLE file, const void* data, DWORD size, DWORD* written)> WriteFileFunction;
