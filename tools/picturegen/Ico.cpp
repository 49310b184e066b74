// Icon files: a directory of images, each a 16-colour bitmap followed by its 1-bit
// mask, or a PNG file.
#include "Ico.h"

#include "../common/Png.h"
#include "Bmp.h"

namespace picturegen {

using tools::put16;
using tools::put32;

// Compares squared distances, which order colours as the distances themselves would. The starting
// value is above the largest possible one, 3 * 255 * 255 = 195075.
int nearestVga(Rgb c) {
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        const int dr = c.r - Vga[i].r, dg = c.g - Vga[i].g, db = c.b - Vga[i].b;
        // The strict comparison gives a tie to the lower index: (64, 0, 0) is equally far from
        // entries 0 and 1 and becomes 0.
        if (dr * dr + dg * dg + db * db < bestDistance) best = i, bestDistance = dr * dr + dg * dg + db * db;
    }
    return best;
}

IconImage sixteenColourIconImage(const Image& image) {
    Bytes colours;
    // Transparent pixels must be black, entry 0: Windows combines the colours with the background
    // by XOR where the mask bit is set, and any other colour would alter it.
    putRows(colours, image.width, image.height, 4,
            [&](int x, int y) { return image.transparent(x, y) ? 0 : nearestVga(image.at(x, y)); });
    Bytes mask;  // a set bit for a transparent pixel
    putRows(mask, image.width, image.height, 1, [&](int x, int y) { return image.transparent(x, y) ? 1 : 0; });
    IconImage out{image.width, 16, 4, {}};
    // The header's height counts the colour rows and the mask rows together, hence the doubling.
    putInfoHeader(out.body, image.width, image.height * 2, 4, static_cast<std::uint32_t>(colours.size() + mask.size()),
                  16);
    // Palette entries are stored blue first with a zero fourth byte. Their order must stay that of
    // Vga, since the pixels hold nearestVga's indices.
    for (Rgb c : Vga) out.body.insert(out.body.end(), {c.b, c.g, c.r, 0});
    tools::putBytes(out.body, colours);
    tools::putBytes(out.body, mask);
    return out;
}

IconImage pngIconImage(const AlphaImage& image) {
    Bytes rgba;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const Rgb c = image.pixels[i];
        rgba.insert(rgba.end(), {c.r, c.g, c.b, image.alpha[i]});
    }
    return {image.width, 0, 32, tools::pngFile(image.width, image.height, 4, rgba)};
}

Bytes icoFile(const std::vector<IconImage>& images) {
    Bytes out;
    put16(out, 0);
    put16(out, 1);  // an icon, not a cursor
    put16(out, static_cast<unsigned>(images.size()));
    // Image data begins after the 6-byte header and one 16-byte entry for each image: at 54 with
    // three images.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const IconImage& image : images) {
        // A width or height of 256 is written as 0.
        const auto side = static_cast<std::uint8_t>(image.size & 0xff);
        out.insert(out.end(), {side, side, static_cast<std::uint8_t>(image.colourCount), 0});
        put16(out, 1);  // planes
        put16(out, image.bitCount);
        put32(out, static_cast<std::uint32_t>(image.body.size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(image.body.size());
    }
    // The bodies must follow in the order of the entries, because each offset was summed up from
    // the sizes before it.
    for (const IconImage& image : images) tools::putBytes(out, image.body);
    return out;
}

}  // namespace picturegen
