// Icon files (.ico) of 16-colour images with a transparency mask.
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

// One image per entry, in the order given; each pixel is stored as its nearest standard colour.
tools::Bytes icoFile(const std::vector<Image>& images);

}  // namespace picturegen
