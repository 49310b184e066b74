// Shapes as signed distances (negative inside), in pixels of the 32 px picture grid, the ways to
// combine them, and the paints that colour them.
#pragma once

#include <functional>
#include <vector>

#include "Image.h"

namespace picturegen {

struct Pt {
    double x = 0, y = 0;
};
inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(Pt a, double k) { return {a.x * k, a.y * k}; }
double dot(Pt a, Pt b);
double length(Pt a);

using Shape = std::function<double(Pt)>;
using Paint = std::function<Rgb(Pt)>;

Shape disc(Pt centre, double radius);
Shape ellipse(Pt centre, double rx, double ry);
Shape box(double left, double top, double right, double bottom, double rounding = 0);
Shape polygon(std::vector<Pt> v);
Shape line(Pt a, Pt b, double width);
Shape polyline(std::vector<Pt> points, double width);
// Angles in degrees, clockwise on screen from the right (90 is straight down).
Shape arc(Pt centre, double radius, double fromDegrees, double toDegrees, double width);
// The bottom tip of the heart sits at `tip`; `size` is its width.
Shape heart(Pt tip, double size);

Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape cut(Shape a, Shape b);
Shape inset(Shape a, double by);
// The half-planes under and over the line at height y (y grows downwards).
Shape below(double y);
Shape above(double y);
Shape moved(Shape a, Pt by);
Shape rotated(Shape a, Pt centre, double degrees);

Paint flat(Rgb colour);
// Light from the top left: `light` near `from`, `dark` at `reach` pixels away; in `steps` bands
// when steps is not 0.
Paint lit(Rgb light, Rgb mid, Rgb dark, Pt from, double reach, int steps);

}  // namespace picturegen
