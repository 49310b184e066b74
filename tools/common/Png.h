// PNG files of 8-bit RGB (3 channels) or RGB with alpha (4 channels) pictures.
#pragma once

#include "Bytes.h"

namespace tools {

// `pixels`: the rows from the top, each `width` pixels of `channels` bytes (red, green, blue[, alpha]).
Bytes pngFile(int width, int height, int channels, const Bytes& pixels);

}  // namespace tools
