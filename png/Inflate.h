// Decompression of zlib streams (deflate inside the zlib wrapper), for the program's compressed pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace png {

// Bytes that are not what their format says: the message tells what is wrong with them.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes a zlib stream holds: stored, fixed and dynamic Huffman blocks, its checksum verified.
// A stream that would give more than `maxSize` bytes is refused, so that bad input cannot take unbounded memory.
std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> stream, std::size_t maxSize);

// The Adler-32 checksum a zlib stream ends with.
std::uint32_t Adler32(std::span<const std::uint8_t> bytes);

}  // namespace png
