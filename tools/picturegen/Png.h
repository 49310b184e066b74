// PNG files of 24-bit images.
#pragma once

#include "../common/Bytes.h"
#include "Image.h"

namespace picturegen {

tools::Bytes pngFile(const Image& image);

}  // namespace picturegen
