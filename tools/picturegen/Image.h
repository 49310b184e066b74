// The pictures as picturegen paints them: 24-bit colours and a transparency flag for each pixel.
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

}  // namespace picturegen
