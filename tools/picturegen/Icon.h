// The icon: the big grin. At 16 and 32 px crisp in the 16 standard colours, as it has always been
// (the caption, the tray and Alt+Tab show these at 100 %); at every other size in 32-bit colour with
// a soft edge.
#pragma once

#include <vector>

#include "Image.h"

namespace picturegen {

// The icon's sizes, largest first: every small icon size (16 x the scaling, the small pictures' sizes) and
// large icon size (32 x the scaling, twice those) that Windows asks for at its scaling steps, and
// Explorer's 256. At 16 and 32 px in 16 colours, at every other size in 32-bit colour stored as PNG
// (from 58 % of a 32-bit bitmap's bytes at 20 px to a fifteenth at 256; Windows reads both).
std::vector<int> iconSizes();
inline bool inSixteenColours(int size) { return size == 16 || size == 32; }

Image paintSixteenColourIcon(int size);
AlphaImage paintSoftIcon(int size);

struct SixteenColourIcon {
    int size;
    Image image;
};

struct SoftIcon {
    int size;
    AlphaImage image;
};

}  // namespace picturegen
