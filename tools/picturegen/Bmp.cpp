// BMP files and bitmap headers.
#include "Bmp.h"

namespace picturegen {

using tools::put16;
using tools::put32;

namespace {

// Builds whole BMP files in memory. bmp24 and bmpMask first gather the padded rows, because the
// info header carries their total size, and then bmpFile puts the 14-byte file header in front.
// The info block includes any colour table, so the pixels start at 14 plus its size: 54 for 24-bit
// files and 62 for masks.
Bytes bmpFile(const Bytes& info, const Bytes& pixels) {
    Bytes out{'B', 'M'};
    const std::uint32_t offset = 14 + static_cast<std::uint32_t>(info.size());
    put32(out, offset + static_cast<std::uint32_t>(pixels.size()));
    put32(out, 0);
    put32(out, offset);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

}  // namespace

int rowBytes(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// A positive height declares bottom-up rows, the order in which both writers below store them.
void putInfoHeader(Bytes& out, int width, int height, int bitsPerPixel, std::uint32_t imageSize, int colours) {
    constexpr std::uint32_t PixelsPerMetre = 2835;  // 72 dpi
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, bitsPerPixel);
    put32(out, 0);
    put32(out, imageSize);
    put32(out, PixelsPerMetre);
    put32(out, PixelsPerMetre);
    put32(out, colours);
    put32(out, 0);
}


Bytes bmp24(const Image& image) {
    Bytes pixels;
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = image.at(x, y);
            pixels.insert(pixels.end(), {c.b, c.g, c.r});
        }
        // Pads with zeros to a multiple of four: 17 pixels take 51 bytes, so one is added.
        pixels.resize(pixels.size() + rowBytes(image.width, 24) - image.width * 3, 0);
    }
    Bytes info;
    putInfoHeader(info, image.width, image.height, 24, static_cast<std::uint32_t>(pixels.size()), 0);
    return bmpFile(info, pixels);
}

Bytes bmpMask(const Image& image) {
    Bytes pixels;
    putRows(pixels, image.width, image.height, 1, [&](int x, int y) { return image.transparent(x, y) ? 1 : 0; });
    Bytes info;
    putInfoHeader(info, image.width, image.height, 1, static_cast<std::uint32_t>(pixels.size()), 2);
    // The colour table must directly follow the header, with entry 0 first.
    put32(info, 0x000000);
    put32(info, 0xffffff);
    return bmpFile(info, pixels);
}

}  // namespace picturegen
