// PNG files of picturegen's images, through the shared PNG writer.
#include "Png.h"

#include <map>

#include "../common/Png.h"

namespace picturegen {

tools::Bytes pngFile(const Image& image) {
    tools::Bytes pixels;
    for (const Rgb& c : image.pixels) pixels.insert(pixels.end(), {c.r, c.g, c.b});
    return tools::pngFile(image.width, image.height, 3, pixels);
}

std::optional<tools::Bytes> palettePngFile(const Image& image) {
    // Red is in the highest bits, so the map sorts by red, then green, then blue, and equal
    // colours share one key.
    const auto key = [](Rgb c) { return c.r << 16 | c.g << 8 | c.b; };
    std::map<int, std::uint8_t> indexOf;  // opaque colour to palette entry, in colour order
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        if (!image.clear[i]) indexOf.emplace(key(image.pixels[i]), 0);
    // An 8-bit index has 256 values, and entry 0 is taken by transparency.
    if (indexOf.size() > 255) return std::nullopt;
    tools::PaletteImage out{image.width, image.height, {{0, 0, 0}}, 1, {}};
    for (auto& [colour, index] : indexOf) {
        // The index is read before the colour is appended, so the first colour gets 1. Opaque
        // black thus has an entry of its own, apart from entry 0.
        index = static_cast<std::uint8_t>(out.palette.size());
        out.palette.push_back({static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                               static_cast<std::uint8_t>(colour)});
    }
    out.indices.reserve(image.pixels.size());
    // The transparency test must come first: a transparent pixel's colour may be missing from the
    // map, and at() would throw.
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        out.indices.push_back(image.clear[i] ? 0 : indexOf.at(key(image.pixels[i])));
    return tools::pngFile(out);
}

}  // namespace picturegen
