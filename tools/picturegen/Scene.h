// Scenes: layers painted bottom to top. An outlined layer gets a dark rim inside its edge.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "Colours.h"
#include "Shapes.h"

namespace picturegen {

inline constexpr double EdgeWidth = 1.5;

struct Layer {
    Shape shape;
    Paint paint;
    std::optional<Rgb> edge;
    double edgeWidth = EdgeWidth;
};

struct Scene {
    bool small = false;    // painted for 16 px: crisp pixels, hand-placed details
    bool flipped = false;  // painted upside down
    bool plain = false;    // flat colours only, for the 16-colour icon
    bool resized = false;  // painted crisp at a size the shapes were not first drawn for (20 px and up)
    std::vector<Layer> layers;

    // Resized pictures are shaded in a few bands, so that a set's colours fit a palette.
    Paint lit(Rgb light, Rgb mid, Rgb dark, Pt from, double reach) const {
        return picturegen::lit(light, mid, dark, from, reach, resized ? 8 : 0);
    }
    // How far outside its edge a shape still covers a pixel's centre. In a resized picture a centre
    // that falls exactly on an edge (as many do where the 32 px grid meets a smaller one) is left
    // out on both sides alike, so that mirrored features stay mirrored.
    double reach() const { return resized ? -0.05 : 0; }
    void fill(Shape shape, Rgb colour) { layers.push_back({std::move(shape), flat(colour), {}}); }
    void fill(Shape shape, Paint paint) { layers.push_back({std::move(shape), std::move(paint), {}}); }
    void outlined(Shape shape, Rgb colour, Rgb edge = Ink, double width = EdgeWidth) {
        layers.push_back({std::move(shape), flat(colour), edge, width});
    }
    void outlined(Shape shape, Paint paint, Rgb edge = Ink, double width = EdgeWidth) {
        layers.push_back({std::move(shape), std::move(paint), edge, width});
    }
};

// Pixels placed by hand on the 16 px grid, one string per row starting at row `top`;
// '.' leaves the pixel to the layers beneath.
void sprite(Scene& s, int top, std::vector<std::string_view> rows);

}  // namespace picturegen
