// The program's 16 x 16 emoticon pictures, read from the committed strip (a 24-bit BMP) and its
// transparency mask (a 1-bit BMP, a set bit for a transparent pixel).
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

// Each picture of the strip as a PNG file with an alpha channel, in strip order.
std::vector<tools::Bytes> ReadPictureStrip(const std::filesystem::path& pictures, const std::filesystem::path& mask);

}  // namespace helpgen
