// Reads the program's picture strips: PNG images of 8-bit palette colours whose palette index 0 is
// transparent, the kind the picture generator writes. Anything else is refused with the reason.
#pragma once

#include "Inflate.h"

#include <cstdint>
#include <span>
#include <vector>

namespace png {

struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

struct PaletteImage {
    static constexpr std::uint8_t kTransparentIndex = 0;

    int width = 0, height = 0;
    std::vector<Rgb> palette;          // 1 to 256 colours
    std::vector<std::uint8_t> pixels;  // a palette index per pixel, rows from the top, each left to right

    std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Non-interlaced, bit depth 8, colour type 3, with a transparency chunk that makes index 0 fully transparent and
// every other index opaque. FormatError says what the bytes lack.
PaletteImage ReadPalettePng(std::span<const std::uint8_t> bytes);

// The CRC-32 each PNG chunk ends with.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace png
