// The icon's images, painted from the Smile D drawing.
#include "Icon.h"

#include "Drawings.h"
#include "Ico.h"
#include "Raster.h"

namespace picturegen {

Image paintSixteenColourIcon(int size) {
    Scene s;
    s.small = size <= 16;
    s.plain = true;
    smileD(s);
    Image image = paintCrisp(s, size);
    for (Rgb& c : image.pixels) c = Vga[nearestVga(c)];
    return image;
}

AlphaImage paintSoftIcon(int size) {
    Scene s;
    smileD(s);
    // 8 x 8 samples up to 72 px, fewer above, where a pixel is a smaller part of the edge.
    return paintSoft(s, size, size > 72 ? 4 : 8);
}

}  // namespace picturegen
