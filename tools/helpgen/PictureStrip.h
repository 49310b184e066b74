// The program's emoticon pictures for the help page, read from the committed strips in resources/:
// the 16 x 16 ones from ImgList.bmp (24-bit) and its mask ImgListMask.bmp (1-bit, a set bit for a
// transparent pixel), the 32 and 48 px ones from ImgList32.png and ImgList48.png.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "../common/Bytes.h"

namespace helpgen {

// A picture file that cannot be read, or is not the kind of strip expected.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One emoticon's picture as PNG files with an alpha channel: at 16 px, and drawn at 32 and 48 px for
// screens at twice and three times the usual density.
struct Picture {
    tools::Bytes at1x, at2x, at3x;
};

// Every picture of the strips, in strip order; the strips must hold as many pictures each.
std::vector<Picture> ReadPictureStrips(const std::filesystem::path& resources);

}  // namespace helpgen
