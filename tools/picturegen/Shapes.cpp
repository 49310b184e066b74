// The shapes and paints that the pictures are drawn from.
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Colours.h"

namespace picturegen {

namespace {

double segmentDistance(Pt p, Pt a, Pt b) {
    const Pt ab = b - a, ap = p - a;
    // The projection onto the segment is clamped to 0..1, so points past an end measure to that
    // end. The ends must differ, or this divides zero by zero.
    return length(ap - ab * std::clamp(dot(ap, ab) / dot(ab, ab), 0.0, 1.0));
}

// Angles in degrees, clockwise on screen from the right (90 is straight down).
Pt onCircle(Pt centre, double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

}  // namespace

double dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
double length(Pt a) { return std::sqrt(dot(a, a)); }

Shape disc(Pt centre, double radius) {
    return [=](Pt p) { return length(p - centre) - radius; };
}

Shape ellipse(Pt centre, double rx, double ry) {
    return [=](Pt p) {
        const Pt q = p - centre;
        // k0 is 1 on the edge, and dividing by k1 turns it into an approximate distance. With
        // radii 4 and 2, the point 6 right of the centre gives 1.5 * 0.5 / 0.375 = 2.
        const double k0 = length({q.x / rx, q.y / ry});
        const double k1 = length({q.x / (rx * rx), q.y / (ry * ry)});
        return k1 == 0 ? -std::min(rx, ry) : k0 * (k0 - 1) / k1;
    };
}

Shape box(double left, double top, double right, double bottom, double rounding) {
    const Pt centre{(left + right) / 2, (top + bottom) / 2};
    // The core shrinks by the rounding that is subtracted again at the end, so the box keeps its
    // outer size and only the corners change.
    const Pt half{(right - left) / 2 - rounding, (bottom - top) / 2 - rounding};
    return [=](Pt p) {
        const Pt d{std::abs(p.x - centre.x) - half.x, std::abs(p.y - centre.y) - half.y};
        const double outside = length({std::max(d.x, 0.0), std::max(d.y, 0.0)});
        return outside + std::min(std::max(d.x, d.y), 0.0) - rounding;
    };
}

Shape polygon(std::vector<Pt> v) {
    return [v = std::move(v)](Pt p) {
        double nearest = dot(p - v[0], p - v[0]);
        double sign = 1;
        // j trails i by one and starts at the last vertex, which closes the outline without
        // repeating the first point.
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const Pt e = v[j] - v[i], w = p - v[i];
            const Pt b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
            nearest = std::min(nearest, dot(b, b));
            // Each edge takes in one end's height and leaves out the other's, so a ray through a
            // shared vertex doesn't count it twice. Every crossing flips the sign, whichever way
            // the outline winds.
            const bool above = p.y >= v[i].y, below = p.y < v[j].y, left = e.x * w.y > e.y * w.x;
            if ((above && below && left) || (!above && !below && !left)) sign = -sign;
        }
        return sign * std::sqrt(nearest);
    };
}

Shape line(Pt a, Pt b, double width) {
    return [=](Pt p) { return segmentDistance(p, a, b) - width / 2; };
}

Shape polyline(std::vector<Pt> points, double width) {
    return [points = std::move(points), width](Pt p) {
        // Fewer than two points leave this huge distance standing, so the shape covers nothing.
        double nearest = 1e9;
        for (std::size_t i = 1; i < points.size(); ++i)
            nearest = std::min(nearest, segmentDistance(p, points[i - 1], points[i]));
        return nearest - width / 2;
    };
}

Shape arc(Pt centre, double radius, double fromDegrees, double toDegrees, double width) {
    const Pt start = onCircle(centre, radius, fromDegrees), end = onCircle(centre, radius, toDegrees);
    return [=](Pt p) {
        const Pt q = p - centre;
        const double angle = std::atan2(q.y, q.x) * 180 / std::numbers::pi;
        // Degrees past the start, wrapped to 0..360; the 720 keeps fmod's operand positive. For an
        // arc from 200 to 340, straight up is -90, giving 430 and then 70, within the 140 degree
        // span.
        const double along = std::fmod(angle - fromDegrees + 720, 360);
        // Outside the span the nearer end point counts, which rounds the ends of the stroke.
        const double dist = along <= toDegrees - fromDegrees ? std::abs(length(q) - radius)
                                                              : std::min(length(p - start), length(p - end));
        return dist - width / 2;
    };
}

Shape heart(Pt tip, double size) {
    // The unit heart below is about 1.21 wide: its lobe reaches 0.25 + 0.354 on either side.
    const double scale = size / 1.21;
    return [=](Pt p) {
        Pt q{std::abs(p.x - tip.x) / scale, (tip.y - p.y) / scale};
        // Past this diagonal the lobe's circle is nearest; short of it, the notch at (0, 1) or the
        // straight side x = y.
        if (q.x + q.y > 1) return (length(q - Pt{0.25, 0.75}) - std::sqrt(2.0) / 4) * scale;
        const double a = dot(q - Pt{0, 1}, q - Pt{0, 1});
        const Pt r = q - Pt{1, 1} * (0.5 * std::max(q.x + q.y, 0.0));
        return std::sqrt(std::min(a, dot(r, r))) * (q.x > q.y ? 1 : -1) * scale;
    };
}

Shape unite(Shape a, Shape b) {
    return [=](Pt p) { return std::min(a(p), b(p)); };
}
Shape intersect(Shape a, Shape b) {
    return [=](Pt p) { return std::max(a(p), b(p)); };
}
// Negating b swaps its inside and outside, so what stays is the part of a that b doesn't cover.
Shape cut(Shape a, Shape b) {
    return [=](Pt p) { return std::max(a(p), -b(p)); };
}
// Raising the distance pulls the edge inwards: a disc of radius 5 inset by 1 has radius 4. A
// negative `by` grows the shape.
Shape inset(Shape a, double by) {
    return [=](Pt p) { return a(p) + by; };
}
Shape below(double y) {
    return [=](Pt p) { return y - p.y; };
}
Shape above(double y) {
    return [=](Pt p) { return p.y - y; };
}
Shape moved(Shape a, Pt by) {
    return [=](Pt p) { return a(p - by); };
}
Shape rotated(Shape a, Pt centre, double degrees) {
    // The sampled point is turned back by the angle, which turns the shape forwards: clockwise on
    // screen, since y grows downwards.
    const double c = std::cos(-degrees * std::numbers::pi / 180), s = std::sin(-degrees * std::numbers::pi / 180);
    return [=](Pt p) {
        const Pt q = p - centre;
        return a(centre + Pt{q.x * c - q.y * s, q.x * s + q.y * c});
    };
}

Paint flat(Rgb colour) {
    return [colour](Pt) { return colour; };
}

Paint lit(Rgb light, Rgb mid, Rgb dark, Pt from, double reach, int steps) {
    return [=](Pt p) {
        double t = length(p - from) / reach;
        // Rounding to whole steps makes the bands: with 8 steps, 0.3 becomes 2 / 8 = 0.25.
        if (steps) t = std::round(t * steps) / steps;
        return t < 0.45 ? mix(light, mid, t / 0.45) : mix(mid, dark, (t - 0.45) / 0.55);
    };
}

}  // namespace picturegen
