// Reads the program's picture strips, the kinds the picture generator writes: PNG images of 8-bit palette colours
// whose palette index 0 is transparent, and opaque 24-bit truecolour ones. Anything else is refused with the reason.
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

// Opaque pictures of more colours than a palette holds.
struct TruecolourImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // red, green and blue of each pixel, rows from the top, each left to right

    Rgb At(int x, int y) const {
        const std::uint8_t* rgb = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
        return {rgb[0], rgb[1], rgb[2]};
    }
};

// Non-interlaced, bit depth 8, colour type 3, with a transparency chunk that makes index 0 fully transparent and
// every other index opaque. FormatError says what the bytes lack.
PaletteImage ReadPalettePng(std::span<const std::uint8_t> bytes);

// Non-interlaced, bit depth 8, colour type 2, with neither a palette nor a transparent colour.
TruecolourImage ReadTruecolourPng(std::span<const std::uint8_t> bytes);

// The CRC-32 each PNG chunk ends with.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace png
