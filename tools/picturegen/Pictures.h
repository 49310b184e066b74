// The two picture sets: the small one (crisp and masked, at one size for each scaling step) and the
// large one (32 px, smooth, opaque on white), each one picture for each catalogue entry, in catalogue order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Image.h"

namespace picturegen {

// The sizes the small set is drawn at, one for each scaling step Windows offers from 100 to 500 %, smallest
// first: the list in resources/PictureSizes.cmake, which the build passes on.
#ifndef GRINLET_SMALL_PICTURE_SIZES
#error "GRINLET_SMALL_PICTURE_SIZES comes from resources/PictureSizes.cmake through tools/picturegen/CMakeLists.txt"
#endif
inline constexpr int SmallSizes[] = {GRINLET_SMALL_PICTURE_SIZES};

// How many catalogue entries, from the first, have a drawing in the table of Pictures.cpp.
std::size_t DrawnEntries();

// A small picture at `size` pixels, crisp and masked: the 16 px one with its hand-placed details,
// every larger one from the full shapes at that size.
Image paintSmall(int index, int size);

// A picture of the large set: smooth, opaque on white.
Image paintLarge(int index);

// The 16 px set is a 24-bit BMP and its 1-bit mask; every other size one PNG strip.
struct SmallSet {
    int size;
    std::vector<Image> pictures;

    std::string colourFile() const { return size == 16 ? "ImgList.bmp" : "ImgList" + std::to_string(size) + ".png"; }
    std::string title() const {
        const std::string n = std::to_string(size);
        return "Small set, " + n + " x " + n + ": " + colourFile() + (size == 16 ? " + ImgListMask.bmp" : "");
    }
};

}  // namespace picturegen
