// Hand-placed pixels: the details of the 16 px pictures.
#include "Scene.h"

#include <cmath>

namespace picturegen {

namespace {

Rgb spriteColour(char c) {
    switch (c) {
        case 'w': return White;
        case 'R': return MouthDark;
        case 'r': return TongueRed;
        case 's': return Rgb{205, 210, 220};
        case 'G': return BuddyGreen;
        case 'B': return BuddyBlue;
        case 'b': return Rgb{40, 80, 170};
        default: return Ink;
    }
}

}  // namespace

void sprite(Scene& s, int top, std::vector<std::string_view> rows) {
    // The closure copies the vector but not the characters its views point to, so those must
    // outlive the layer, as string literals do.
    const auto charAt = [top, rows](Pt p) {
        // Two scene units make one sprite pixel: with `top` 3, the point (5, 9) reads column 2 of
        // row 1. Flooring keeps -0.5 out of column 0, where a bare cast would put it.
        const int x = static_cast<int>(std::floor(p.x / 2)), y = static_cast<int>(std::floor(p.y / 2)) - top;
        if (y < 0 || y >= static_cast<int>(rows.size()) || x < 0 || x >= static_cast<int>(rows[y].size()))
            return '.';
        return rows[y][x];
    };
    s.fill([charAt](Pt p) { return charAt(p) == '.' ? 1.0 : -1.0; },
           [charAt](Pt p) { return spriteColour(charAt(p)); });
}

}  // namespace picturegen
