// PNG files through libpng: written at the best compression with no ancillary chunks, so the same
// pixels always give the same bytes; and read back as 8-bit RGBA.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "Bytes.h"

namespace tools {

// A PNG that libpng refuses, or a picture that cannot be stored as asked.
class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `pixels`: the rows from the top, each `width` pixels of `channels` bytes (red, green, blue[, alpha]).
Bytes pngFile(int width, int height, int channels, const Bytes& pixels);

// An 8-bit palette image: colour type 3, bit depth 8.
struct PaletteImage {
    int width = 0, height = 0;
    std::vector<std::array<std::uint8_t, 3>> palette;  // at most 256 colours
    int transparentEntries = 0;  // the first this many palette entries are fully transparent (tRNS)
    Bytes indices;               // one palette index a pixel, rows from the top
};

Bytes pngFile(const PaletteImage& image);

struct RgbaImage {
    int width = 0, height = 0;
    Bytes rgba;  // four bytes a pixel, rows from the top
};

// Any PNG, its colours expanded to 8-bit RGBA (palette and tRNS included).
RgbaImage readPng(const Bytes& file);

}  // namespace tools
