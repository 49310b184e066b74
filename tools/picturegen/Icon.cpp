// The icon's images, painted from the Smile D drawing.
#include "Icon.h"

#include <set>

#include "Drawings.h"
#include "Ico.h"
#include "Pictures.h"
#include "Raster.h"

namespace picturegen {

std::vector<int> iconSizes() {
    std::set<int> sizes{256};
    for (int size : SmallSizes) sizes.insert({size, 2 * size});
    return {sizes.rbegin(), sizes.rend()};
}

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
