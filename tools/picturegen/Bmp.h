// Windows bitmaps: 24-bit BMP files, 1-bit masks, and the device-independent bitmap parts that
// icons are made of.
#pragma once

#include <cstdint>

#include "../common/Bytes.h"
#include "Image.h"

namespace picturegen {

using tools::Bytes;

int rowBytes(int width, int bitsPerPixel);

// BITMAPINFOHEADER.
void putInfoHeader(Bytes& out, int width, int height, int bitsPerPixel, std::uint32_t imageSize, int colours);

// Rows bottom-up, each padded to four bytes; `bits(x, y)` gives the pixel value.
template <typename Bits>
void putRows(Bytes& out, int width, int height, int bitsPerPixel, Bits bits) {
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(rowBytes(width, bitsPerPixel), 0);
        for (int x = 0; x < width; ++x) {
            const int bit = x * bitsPerPixel;
            row[bit / 8] |= bits(x, y) << (8 - bitsPerPixel - bit % 8);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

Bytes bmp24(const Image& image);

// 1 bit a pixel: colour 0 black, colour 1 white; a set bit marks a transparent pixel.
Bytes bmpMask(const Image& image);

}  // namespace picturegen
