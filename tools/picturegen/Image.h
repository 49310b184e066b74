// The pictures as picturegen paints them: 24-bit colours and a transparency flag for each pixel, or
// (for the icon's 32-bit images) 24-bit colours and how much of each pixel is covered.
#pragma once

#include <cstdint>
#include <vector>

namespace picturegen {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    std::vector<std::uint8_t> clear;  // 1 where the pixel is transparent

    Image(int w, int h, Rgb background) : width(w), height(h), pixels(w * h, background), clear(w * h, 0) {}
    Rgb& at(int x, int y) { return pixels[y * width + x]; }
    Rgb at(int x, int y) const { return pixels[y * width + x]; }
    bool transparent(int x, int y) const { return clear[y * width + x] != 0; }
};

// Colours are not premultiplied: a half-covered pixel has the full colour and alpha 128.
struct AlphaImage {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    std::vector<std::uint8_t> alpha;  // 0 transparent to 255 opaque

    AlphaImage(int w, int h) : width(w), height(h), pixels(w * h), alpha(w * h, 0) {}
};

}  // namespace picturegen
