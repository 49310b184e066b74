// Reads the picture strips (the BMPs' rows bottom-up and padded to four bytes; the PNGs through
// libpng) and cuts them into one PNG file a picture.
#include "PictureStrip.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "../common/Png.h"

namespace helpgen {

namespace {

// Turns three strips of the same pictures into PNG files and joins them by index.
// ReadPictureStrips gets the 16 px pictures from ReadBmpStrip, which takes colour from one bitmap
// and transparency from another, and the larger ones from ReadPngStrip. Both cut from left to
// right, which is what makes one index mean one picture at every size. A file that cannot be
// opened, has the wrong form or holds a different number of pictures ends in a PictureError.
constexpr int Side = 16;

// Holds the whole file; Row points into bytes, so its result is good only while the Bitmap lives
// and bytes is unchanged.
struct Bitmap {
    int width = 0, height = 0, bitsPerPixel = 0;
    tools::Bytes bytes;
    std::size_t bitsAt = 0;

    // Rounds a row up to whole 32-bit units: 368 pixels of 1 bit fill 46 bytes and take 48.
    int RowBytes() const { return (width * bitsPerPixel + 31) / 32 * 4; }
    // y counts from the top, while the file stores the bottom row first, so in a strip 16 high y =
    // 0 is the sixteenth row stored.
    const std::uint8_t* Row(int y) const { return bytes.data() + bitsAt + (height - 1 - y) * RowBytes(); }
};

// Little-endian. The top byte is cast before the shift because it would otherwise be an int, and a
// value of 0x80 or more would reach the sign bit. The caller makes sure that at + 3 is inside the
// data.
std::uint32_t Get32(const tools::Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

Bitmap ReadBmp(const std::filesystem::path& path, int bitsPerPixel) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw PictureError("cannot read " + path.string());
    Bitmap bmp;
    bmp.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    const auto bad = [&](const std::string& why) { return PictureError(path.string() + ": " + why); };
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the fixed offsets read
    // below are all present.
    if (bmp.bytes.size() < 54 || bmp.bytes[0] != 'B' || bmp.bytes[1] != 'M') throw bad("not a BMP file");
    bmp.bitsAt = Get32(bmp.bytes, 10);
    bmp.width = static_cast<std::int32_t>(Get32(bmp.bytes, 18));
    bmp.height = static_cast<std::int32_t>(Get32(bmp.bytes, 22));
    bmp.bitsPerPixel = bmp.bytes[28] | bmp.bytes[29] << 8;
    if (bmp.bitsPerPixel != bitsPerPixel) throw bad("not " + std::to_string(bitsPerPixel) + " bits a pixel");
    if (Get32(bmp.bytes, 30) != 0) throw bad("compressed");
    // A BMP stored top-down has a negative height and is refused here too, as Row counts on
    // bottom-up rows.
    if (bmp.height != Side || bmp.width <= 0 || bmp.width % Side) throw bad("not a strip of 16 x 16 pictures");
    // Row does no bounds check of its own, so a file that ends before its last row is refused
    // here. Sixteen rows of 48 bytes need 768 bytes from bitsAt on.
    if (bmp.bitsAt + static_cast<std::size_t>(bmp.RowBytes()) * bmp.height > bmp.bytes.size()) throw bad("cut short");
    return bmp;
}

// The 16 px pictures.
std::vector<tools::Bytes> ReadBmpStrip(const std::filesystem::path& pictures, const std::filesystem::path& mask) {
    const Bitmap colour = ReadBmp(pictures, 24), clear = ReadBmp(mask, 1);
    // Only the widths need comparing, as ReadBmp has already held both heights to 16.
    if (clear.width != colour.width) throw PictureError(mask.string() + " is not as wide as " + pictures.string());
    std::vector<tools::Bytes> pngs;
    for (int left = 0; left < colour.width; left += Side) {
        tools::Bytes rgba;
        for (int y = 0; y < Side; ++y)
            for (int x = left; x < left + Side; ++x) {
                const std::uint8_t* bgr = colour.Row(y) + 3 * x;
                // The highest bit is the leftmost pixel: x = 10 is in byte 1, shifted right by 5.
                const bool transparent = (clear.Row(y)[x / 8] >> (7 - x % 8)) & 1;
                rgba.insert(rgba.end(), {bgr[2], bgr[1], bgr[0], static_cast<std::uint8_t>(transparent ? 0 : 255)});
            }
        pngs.push_back(tools::pngFile(Side, Side, 4, rgba));
    }
    return pngs;
}

// The pictures of a PNG strip of `side` x `side` pictures.
std::vector<tools::Bytes> ReadPngStrip(const std::filesystem::path& path, int side) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw PictureError("cannot read " + path.string());
    const tools::Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    tools::RgbaImage strip;
    try {
        strip = tools::readPng(bytes);
    } catch (const tools::PngError& error) {
        // Rethrown as a PictureError, which main catches, with the path added to the message.
        throw PictureError(path.string() + ": " + error.what());
    }
    if (strip.height != side || strip.width % side)
        throw PictureError(path.string() + ": not a strip of " + std::to_string(side) + " x " + std::to_string(side) +
                           " pictures");
    std::vector<tools::Bytes> pngs;
    for (int left = 0; left < strip.width; left += side) {
        tools::Bytes rgba;
        for (int y = 0; y < side; ++y) {
            // Four bytes a pixel: in a strip 736 wide, row 1 of the picture at left = 64 starts at
            // byte 4 * (736 + 64) = 3200.
            const auto row = strip.rgba.begin() + 4 * (static_cast<std::ptrdiff_t>(y) * strip.width + left);
            rgba.insert(rgba.end(), row, row + 4 * side);
        }
        pngs.push_back(tools::pngFile(side, side, 4, rgba));
    }
    return pngs;
}

}  // namespace

std::vector<Picture> ReadPictureStrips(const std::filesystem::path& resources) {
    const std::vector<tools::Bytes> at1x = ReadBmpStrip(resources / "ImgList.bmp", resources / "ImgListMask.bmp");
    const std::vector<tools::Bytes> at2x = ReadPngStrip(resources / "ImgList32.png", 2 * Side);
    const std::vector<tools::Bytes> at3x = ReadPngStrip(resources / "ImgList48.png", 3 * Side);
    // Must come before the loop below, which indexes all three lists by the length of the first.
    if (at2x.size() != at1x.size() || at3x.size() != at1x.size())
        throw PictureError("the strips in " + resources.string() + " hold " + std::to_string(at1x.size()) + ", " +
                           std::to_string(at2x.size()) + " and " + std::to_string(at3x.size()) + " pictures");
    std::vector<Picture> pictures;
    for (std::size_t i = 0; i < at1x.size(); ++i) pictures.push_back({at1x[i], at2x[i], at3x[i]});
    return pictures;
}

}  // namespace helpgen
