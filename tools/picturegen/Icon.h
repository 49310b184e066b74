// The icon: the big grin. At 16 and 32 px crisp in the 16 standard colours, as it has always been
// (the caption, the tray and Alt+Tab show these at 100 %); at every other size in 32-bit colour with
// a soft edge.
#pragma once

#include "Image.h"

namespace picturegen {

// The icon's sizes, largest first: every small icon size (16 x the scaling) and large icon size
// (32 x the scaling) that Windows asks for at its scaling steps from 100 to 500 %, and Explorer's 256.
// At 16 and 32 px in 16 colours, at every other size in 32-bit colour stored as PNG (from 58 % of a
// 32-bit bitmap's bytes at 20 px to a fifteenth at 256; Windows reads both).
inline constexpr int IconSizes[] = {256, 160, 144, 128, 112, 96, 80, 72, 64, 56, 48, 40, 36, 32, 28, 24, 20, 16};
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
