// Icon files (.ico): 16-colour images with a transparency mask, and 32-bit images with an alpha
// channel, stored as PNG.
#pragma once

#include <array>
#include <vector>

#include "../common/Bytes.h"
#include "Image.h"

namespace picturegen {

// The 16 standard colours that icon images use.
constexpr std::array<Rgb, 16> Vga = {{{0, 0, 0},       {128, 0, 0},     {0, 128, 0},   {128, 128, 0},
                                      {0, 0, 128},     {128, 0, 128},   {0, 128, 128}, {192, 192, 192},
                                      {128, 128, 128}, {255, 0, 0},     {0, 255, 0},   {255, 255, 0},
                                      {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}}};

// The index of the standard colour nearest to `c`.
int nearestVga(Rgb c);

// One image of an icon file, as its directory entry describes it.
struct IconImage {
    int size = 0;
    int colourCount = 0;  // 16 for a 16-colour image, 0 for a 32-bit one
    int bitCount = 0;
    tools::Bytes body;
};

// Each pixel as its nearest standard colour, 4 bits a pixel, with a 1-bit mask.
IconImage sixteenColourIconImage(const Image& image);

// A PNG file of 8-bit RGBA, which Windows reads from Vista on.
IconImage pngIconImage(const AlphaImage& image);

// The images in the order given.
tools::Bytes icoFile(const std::vector<IconImage>& images);

}  // namespace picturegen
