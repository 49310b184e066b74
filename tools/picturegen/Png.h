// PNG files of picturegen's images: full colour, or a palette of the image's own colours.
#pragma once

#include <optional>

#include "../common/Bytes.h"
#include "Image.h"

namespace picturegen {

// 24-bit colour; transparency is not stored.
tools::Bytes pngFile(const Image& image);

// 8 bits a pixel: palette entry 0 is the transparent one (the image's transparent pixels), the
// others the image's opaque colours in colour order; nothing when there are more than 255.
std::optional<tools::Bytes> palettePngFile(const Image& image);

}  // namespace picturegen
