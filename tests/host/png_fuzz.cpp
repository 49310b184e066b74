// Throws damaged picture strips at the PNG reader: each must be refused with a FormatError or read as libpng reads
// it, and nothing may be read outside the bytes given (the sanitizers watch).
#include "PalettePng.h"
#include "libpng_strip.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

png::PaletteImage SmallStrip() {
    png::PaletteImage image;
    image.width = 23 * 8;
    image.height = 8;
    image.palette = {{0, 0, 0}, {255, 255, 0}, {200, 120, 0}, {40, 40, 40}};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels.push_back(static_cast<std::uint8_t>((x % 8 > 1 && x % 8 < 6 && y > 0 && y < 7) ? 1 + (x + y) % 3 : 0));
    return image;
}

// Every chunk's CRC made right again, so that damage reaches past the chunks' checks into the pixel data.
void MendChecksums(Bytes& bytes) {
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = std::uint32_t(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
        if (length > bytes.size() - at - 12) return;
        const auto crc = static_cast<std::uint32_t>(crc32(0, &bytes[at + 4], length + 4));
        for (int i = 0; i < 4; ++i) bytes[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

// Either refused, or the same pixels as libpng reads (where libpng reads it at all).
void Check(const Bytes& bytes) {
    png::PaletteImage image;
    try {
        image = png::ReadPalettePng(bytes);
    } catch (const png::FormatError&) {
        return;
    }
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height);
    for (const std::uint8_t index : image.pixels) ASSERT_LT(index, image.palette.size());
    int width = 0, height = 0;
    Bytes theirs;
    if (libpng::Read(bytes, width, height, theirs)) {
        ASSERT_EQ(width, image.width);
        ASSERT_EQ(height, image.height);
        ASSERT_TRUE(theirs == image.pixels) << "libpng reads other pixels";
    }
}

TEST(PalettePngFuzz, DamagedStripsAreRefusedOrReadAsLibpngReadsThem) {
    const Bytes original = libpng::Write(SmallStrip(), {PNG_ALL_FILTERS, 9, true});
    std::mt19937 random(2026);
    for (int round = 0; round < 20000; ++round) {
        Bytes bytes = original;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
            case 1: bytes[at] = static_cast<std::uint8_t>(random()); break;
            case 2: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
            case 3: bytes.resize(at); break;
            }
            if (bytes.empty()) break;
        }
        if (round % 2 == 1) MendChecksums(bytes);
        SCOPED_TRACE(round);
        Check(bytes);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
