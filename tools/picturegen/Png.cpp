// PNG files of picturegen's images, through the shared PNG writer.
#include "Png.h"

#include "../common/Png.h"

namespace picturegen {

tools::Bytes pngFile(const Image& image) {
    tools::Bytes pixels;
    for (const Rgb& c : image.pixels) pixels.insert(pixels.end(), {c.r, c.g, c.b});
    return tools::pngFile(image.width, image.height, 3, pixels);
}

}  // namespace picturegen
