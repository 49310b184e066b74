// Icon files: a directory of images, each a 4-bit bitmap followed by its 1-bit mask.
#include "Ico.h"

#include "Bmp.h"

namespace picturegen {

using tools::put16;
using tools::put32;

int nearestVga(Rgb c) {
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        const int dr = c.r - Vga[i].r, dg = c.g - Vga[i].g, db = c.b - Vga[i].b;
        if (dr * dr + dg * dg + db * db < bestDistance) best = i, bestDistance = dr * dr + dg * dg + db * db;
    }
    return best;
}

namespace {

Bytes iconImage(const Image& image) {
    Bytes colours, mask;
    putRows(colours, image.width, image.height, 4,
            [&](int x, int y) { return image.transparent(x, y) ? 0 : nearestVga(image.at(x, y)); });
    putRows(mask, image.width, image.height, 1, [&](int x, int y) { return image.transparent(x, y) ? 1 : 0; });
    Bytes out;
    putInfoHeader(out, image.width, image.height * 2, 4, static_cast<std::uint32_t>(colours.size() + mask.size()),
                  16);
    for (Rgb c : Vga) out.insert(out.end(), {c.b, c.g, c.r, 0});
    out.insert(out.end(), colours.begin(), colours.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
}

}  // namespace

Bytes icoFile(const std::vector<Image>& images) {
    Bytes out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<unsigned>(images.size()));
    std::vector<Bytes> bodies;
    for (const Image& image : images) bodies.push_back(iconImage(image));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.insert(out.end(), {static_cast<std::uint8_t>(images[i].width), static_cast<std::uint8_t>(images[i].height),
                               16, 0});
        put16(out, 1);
        put16(out, 4);
        put32(out, static_cast<std::uint32_t>(bodies[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(bodies[i].size());
    }
    for (const Bytes& body : bodies) out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace picturegen
