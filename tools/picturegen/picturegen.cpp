// picturegen: paints Grinlet's emoticon pictures and its icon from simple shapes and writes them
// as the files the program is built from, plus a contact sheet for people to look at.
//   Usage: picturegen <output-dir>
//   Writes, below <output-dir>: resources/ImgList.bmp and ImgListMask.bmp (the small set at 16 px),
//          ImgList20.png to ImgList80.png (the small set at each larger size, one strip each),
//          ImgListEmoji.bmp (the large set), Grinlet.ico, and docs/contact-sheet.png.
// Everything is computed from the shapes below (no clock, no randomness, no locale), so running it
// again writes exactly the same bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Bmp.h"
#include "Catalogue.h"
#include "Ico.h"
#include "Image.h"
#include "Png.h"

namespace {

using namespace picturegen;

// ---------------------------------------------------------------------------------------------
// Colours

Rgb mix(Rgb a, Rgb b, double t) {
    const auto channel = [t](int from, int to) {
        return static_cast<std::uint8_t>(std::lround(from + (to - from) * std::clamp(t, 0.0, 1.0)));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}


constexpr Rgb White{255, 255, 255};
constexpr Rgb Black{0, 0, 0};
constexpr Rgb Ink{44, 32, 22};
constexpr Rgb FaceLight{255, 244, 150};
constexpr Rgb FaceYellow{255, 212, 16};
constexpr Rgb FaceShade{240, 150, 0};
constexpr Rgb MouthDark{110, 18, 24};
constexpr Rgb TongueRed{236, 76, 88};
constexpr Rgb Red{222, 24, 44};
constexpr Rgb DarkRed{150, 10, 30};
constexpr Rgb Pink{255, 150, 170};
constexpr Rgb Skin{255, 206, 160};
constexpr Rgb Hair{150, 82, 30};
constexpr Rgb Leaf{60, 170, 50};
constexpr Rgb Stem{30, 120, 40};
constexpr Rgb BuddyGreen{70, 190, 60};
constexpr Rgb BuddyBlue{40, 130, 235};
constexpr Rgb Gold{255, 200, 30};
constexpr Rgb Paper{255, 251, 228};
constexpr Rgb PaperShade{236, 224, 180};

// ---------------------------------------------------------------------------------------------
// Shapes as signed distances (negative inside), in pixels of the 32 px picture grid.

struct Pt {
    double x = 0, y = 0;
};
Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(Pt a, double k) { return {a.x * k, a.y * k}; }
double dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
double length(Pt a) { return std::sqrt(dot(a, a)); }

using Shape = std::function<double(Pt)>;
using Paint = std::function<Rgb(Pt)>;

Shape disc(Pt centre, double radius) {
    return [=](Pt p) { return length(p - centre) - radius; };
}

Shape ellipse(Pt centre, double rx, double ry) {
    return [=](Pt p) {
        const Pt q = p - centre;
        const double k0 = length({q.x / rx, q.y / ry});
        const double k1 = length({q.x / (rx * rx), q.y / (ry * ry)});
        return k1 == 0 ? -std::min(rx, ry) : k0 * (k0 - 1) / k1;
    };
}

Shape box(double left, double top, double right, double bottom, double rounding = 0) {
    const Pt centre{(left + right) / 2, (top + bottom) / 2};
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
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const Pt e = v[j] - v[i], w = p - v[i];
            const Pt b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
            nearest = std::min(nearest, dot(b, b));
            const bool above = p.y >= v[i].y, below = p.y < v[j].y, left = e.x * w.y > e.y * w.x;
            if ((above && below && left) || (!above && !below && !left)) sign = -sign;
        }
        return sign * std::sqrt(nearest);
    };
}

double segmentDistance(Pt p, Pt a, Pt b) {
    const Pt ab = b - a, ap = p - a;
    return length(ap - ab * std::clamp(dot(ap, ab) / dot(ab, ab), 0.0, 1.0));
}

Shape line(Pt a, Pt b, double width) {
    return [=](Pt p) { return segmentDistance(p, a, b) - width / 2; };
}

Shape polyline(std::vector<Pt> points, double width) {
    return [points = std::move(points), width](Pt p) {
        double nearest = 1e9;
        for (std::size_t i = 1; i < points.size(); ++i)
            nearest = std::min(nearest, segmentDistance(p, points[i - 1], points[i]));
        return nearest - width / 2;
    };
}

// Angles in degrees, clockwise on screen from the right (90 is straight down).
Pt onCircle(Pt centre, double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

Shape arc(Pt centre, double radius, double fromDegrees, double toDegrees, double width) {
    const Pt start = onCircle(centre, radius, fromDegrees), end = onCircle(centre, radius, toDegrees);
    return [=](Pt p) {
        const Pt q = p - centre;
        const double angle = std::atan2(q.y, q.x) * 180 / std::numbers::pi;
        const double along = std::fmod(angle - fromDegrees + 720, 360);
        const double dist = along <= toDegrees - fromDegrees ? std::abs(length(q) - radius)
                                                              : std::min(length(p - start), length(p - end));
        return dist - width / 2;
    };
}

// The bottom tip of the heart sits at `tip`; `size` is its width.
Shape heart(Pt tip, double size) {
    const double scale = size / 1.21;
    return [=](Pt p) {
        Pt q{std::abs(p.x - tip.x) / scale, (tip.y - p.y) / scale};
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
Shape cut(Shape a, Shape b) {
    return [=](Pt p) { return std::max(a(p), -b(p)); };
}
Shape inset(Shape a, double by) {
    return [=](Pt p) { return a(p) + by; };
}
// The half-planes under and over the line at height y (y grows downwards).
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
    const double c = std::cos(-degrees * std::numbers::pi / 180), s = std::sin(-degrees * std::numbers::pi / 180);
    return [=](Pt p) {
        const Pt q = p - centre;
        return a(centre + Pt{q.x * c - q.y * s, q.x * s + q.y * c});
    };
}

Paint flat(Rgb colour) {
    return [colour](Pt) { return colour; };
}

// Light from the top left: `light` near `from`, `dark` at `reach` pixels away; in `steps` bands
// when steps is not 0.
Paint lit(Rgb light, Rgb mid, Rgb dark, Pt from, double reach, int steps) {
    return [=](Pt p) {
        double t = length(p - from) / reach;
        if (steps) t = std::round(t * steps) / steps;
        return t < 0.45 ? mix(light, mid, t / 0.45) : mix(mid, dark, (t - 0.45) / 0.55);
    };
}

// ---------------------------------------------------------------------------------------------
// Scenes: layers painted bottom to top. An outlined layer gets a dark rim inside its edge.

constexpr double EdgeWidth = 1.5;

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
    bool resized = false;  // painted crisp at a size the shapes were not first drawn for (20 to 64 px)
    std::vector<Layer> layers;

    // Resized pictures are shaded in a few bands, so that a set's colours fit a palette.
    Paint lit(Rgb light, Rgb mid, Rgb dark, Pt from, double reach) const {
        return ::lit(light, mid, dark, from, reach, resized ? 8 : 0);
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

// Pixels placed by hand on the 16 px grid, one string per row starting at row `top`;
// '.' leaves the pixel to the layers beneath.
void sprite(Scene& s, int top, std::vector<std::string_view> rows) {
    const auto charAt = [top, rows](Pt p) {
        const int x = static_cast<int>(std::floor(p.x / 2)), y = static_cast<int>(std::floor(p.y / 2)) - top;
        if (y < 0 || y >= static_cast<int>(rows.size()) || x < 0 || x >= static_cast<int>(rows[y].size()))
            return '.';
        return rows[y][x];
    };
    s.fill([charAt](Pt p) { return charAt(p) == '.' ? 1.0 : -1.0; },
           [charAt](Pt p) { return spriteColour(charAt(p)); });
}

const Layer* topLayerAt(const Scene& s, Pt p) {
    for (auto layer = s.layers.rbegin(); layer != s.layers.rend(); ++layer)
        if (layer->shape(p) <= s.reach()) return &*layer;
    return nullptr;
}

Pt scenePoint(const Scene& s, double x, double y, int size) {
    const double scale = 32.0 / size;
    return {x * scale, s.flipped ? 32 - y * scale : y * scale};
}

// A scene's colour at `p`; nothing where no layer covers it.
std::optional<Rgb> colourAt(const Scene& s, Pt p) {
    const Layer* layer = topLayerAt(s, p);
    if (!layer) return std::nullopt;
    return layer->edge && layer->shape(p) > -layer->edgeWidth ? *layer->edge : layer->paint(p);
}

// Smooth pictures, `samples` x `samples` a pixel: each pixel's colour is the mean of the samples
// that a layer covers, its alpha the share of them.
AlphaImage paintSoft(const Scene& s, int size, int samples) {
    AlphaImage image(size, size);
    const int n = samples * samples;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int sum[3] = {0, 0, 0}, covered = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx)
                    if (const std::optional<Rgb> c =
                            colourAt(s, scenePoint(s, x + (sx + 0.5) / samples, y + (sy + 0.5) / samples, size))) {
                        sum[0] += c->r, sum[1] += c->g, sum[2] += c->b;
                        ++covered;
                    }
            if (!covered) continue;
            const auto mean = [covered](int total) {
                return static_cast<std::uint8_t>((total + covered / 2) / covered);
            };
            image.pixels[y * size + x] = {mean(sum[0]), mean(sum[1]), mean(sum[2])};
            image.alpha[y * size + x] = static_cast<std::uint8_t>((covered * 255 + n / 2) / n);
        }
    return image;
}

// The large pictures: 8 x 8 samples a pixel, on white.
Image paintSmooth(const Scene& s) {
    constexpr int Size = 32, Samples = 8;
    Image image(Size, Size, White);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            int sum[3] = {0, 0, 0};
            for (int sy = 0; sy < Samples; ++sy)
                for (int sx = 0; sx < Samples; ++sx) {
                    const Pt p = scenePoint(s, x + (sx + 0.5) / Samples, y + (sy + 0.5) / Samples, Size);
                    const Rgb c = colourAt(s, p).value_or(White);
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
                }
            constexpr int n = Samples * Samples;
            image.at(x, y) = {static_cast<std::uint8_t>((sum[0] + n / 2) / n),
                              static_cast<std::uint8_t>((sum[1] + n / 2) / n),
                              static_cast<std::uint8_t>((sum[2] + n / 2) / n)};
        }
    return image;
}

// Which pixels of a picture `size` pixels wide a layer covers: those whose centre its shape holds,
// with a border around the picture as wide as the thickest rim.
class Coverage {
public:
    static constexpr int Border = 4;

    Coverage(const Scene& s, const Layer& layer, int size)
        : size_(size), covered_((size + 2 * Border) * (size + 2 * Border)) {
        for (int y = -Border; y < size + Border; ++y)
            for (int x = -Border; x < size + Border; ++x)
                covered_[at(x, y)] = layer.shape(scenePoint(s, x + 0.5, y + 0.5, size)) <= s.reach();
    }
    bool operator()(int x, int y) const { return covered_[at(x, y)]; }

    // Uncovers each pixel that sticks out alone from a straight run of three or more, as the top of a
    // small circle does: with its one pixel rim it would look like a pimple.
    void trimPimples() {
        std::vector<int> pimples;
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                if (!(*this)(x, y)) continue;
                int neighbours = 0, dx = 0, dy = 0;
                for (auto [ex, ey] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    if ((*this)(x + ex, y + ey)) ++neighbours, dx = ex, dy = ey;
                if (neighbours == 1 && (*this)(x + dx + dy, y + dy + dx) && (*this)(x + dx - dy, y + dy - dx))
                    pimples.push_back(at(x, y));
            }
        for (int i : pimples) covered_[i] = 0;
    }

private:
    int at(int x, int y) const { return (y + Border) * (size_ + 2 * Border) + x + Border; }
    int size_;
    std::vector<std::uint8_t> covered_;
};

// How many pixels wide a layer's rim is in a crisp picture: one pixel up to 40 px, then growing with
// the picture as the smooth pictures' edge does (two pixels at 48 to 72 px, three at 80).
int rimWidth(const Layer& layer, int size) {
    return std::clamp(static_cast<int>(std::lround(layer.edgeWidth * size / 48)), 1, Coverage::Border);
}

// Crisp pictures: one sample at each pixel centre, no blending; uncovered pixels are transparent
// (and black, as the mask wants). An outlined layer's rim is its pixels that have one it does not
// cover within the rim's width, which gives a clean line.
Image paintCrisp(const Scene& s, int size) {
    std::vector<Coverage> coverage;
    for (const Layer& layer : s.layers) {
        coverage.emplace_back(s, layer, size);
        if (s.resized) coverage.back().trimPimples();
    }
    Image image(size, size, Black);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int top = static_cast<int>(s.layers.size()) - 1;
            while (top >= 0 && !coverage[top](x, y)) --top;
            if (top < 0) {
                image.clear[y * size + x] = 1;
                continue;
            }
            const Layer& layer = s.layers[top];
            bool rim = false;
            if (layer.edge) {
                const int width = rimWidth(layer, size);
                for (int dy = -width; dy <= width; ++dy)
                    for (int dx = -width; dx <= width; ++dx)
                        if (dx * dx + dy * dy <= width * width) rim = rim || !coverage[top](x + dx, y + dy);
            }
            image.at(x, y) = rim ? *layer.edge : layer.paint(scenePoint(s, x + 0.5, y + 0.5, size));
        }
    return image;
}

// ---------------------------------------------------------------------------------------------
// The faces

void face(Scene& s) {
    if (s.small) {
        s.outlined(disc({16, 16}, 15.8),
                   [](Pt p) { return length(p - Pt{14.6, 14.6}) < 14.2 ? FaceYellow : FaceShade; });
        return;
    }
    // A resized face is a shade smaller, so that its top and bottom rows are not two-pixel bumps.
    const double radius = s.resized ? 15 : 15.3;
    if (s.plain)
        s.outlined(disc({16, 16}, radius), FaceYellow);
    else
        s.outlined(disc({16, 16}, radius), s.lit(FaceLight, FaceYellow, FaceShade, {11, 9}, 22));
}

void eyes(Scene& s) {
    s.fill(unite(ellipse({11.5, 12}, 2.1, 3.3), ellipse({20.5, 12}, 2.1, 3.3)), Ink);
}

void smileMouth(Scene& s) { s.fill(arc({16, 15}, 9.5, 30, 150, 2.4), Ink); }

void smile(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 4, {".....##..##.....",
                      ".....##..##.....",
                      ".....##..##.....",
                      "................",
                      "................",
                      "...#........#...",
                      "....#......#....",
                      ".....######....."});
        return;
    }
    eyes(s);
    smileMouth(s);
}

void grinMouth(Scene& s) {
    const Shape mouth = intersect(disc({16, 17}, 10.5), below(17));
    s.outlined(mouth, MouthDark);
    s.fill(intersect(inset(mouth, 1.4), above(20.5)), White);
    s.fill(intersect(inset(mouth, 1.4), disc({16, 30}, 5.5)), TongueRed);
}

void smileD(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 3, {".....##..##.....",
                      ".....##..##.....",
                      ".....##..##.....",
                      "................",
                      "................",
                      "...##########...",
                      "...#wwwwwwww#...",
                      "....#RRRRRR#....",
                      ".....#rrrr#.....",
                      "......####......"});
        return;
    }
    s.fill(unite(ellipse({11, 10}, 2, 3.2), ellipse({21, 10}, 2, 3.2)), Ink);
    grinMouth(s);
}

void smileO(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 2, {"....###..###....",
                      "................",
                      ".....##..##.....",
                      ".....##..##.....",
                      ".....##..##.....",
                      "................",
                      "................",
                      "......####......",
                      ".....#RRRR#.....",
                      ".....#RRRR#.....",
                      "......####......"});
        return;
    }
    s.fill(unite(arc({11.5, 8.5}, 3.4, 205, 335, 1.7), arc({20.5, 8.5}, 3.4, 205, 335, 1.7)), Ink);
    s.fill(unite(ellipse({11.5, 13}, 2.3, 3.3), ellipse({20.5, 13}, 2.3, 3.3)), Ink);
    s.outlined(ellipse({16, 23}, 3.8, 4.6), MouthDark);
}

void smileP(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 4, {".....##..##.....",
                      ".....##..##.....",
                      ".....##..##.....",
                      "................",
                      "................",
                      "...#........#...",
                      "....########....",
                      "......#rrr#.....",
                      "......#rrr#.....",
                      ".......###......"});
        return;
    }
    eyes(s);
    s.outlined(unite(disc({17.5, 24.5}, 4), box(13.5, 19, 21.5, 24.5)), TongueRed);
    s.fill(line({17.5, 21.5}, {17.5, 25}, 1.2), DarkRed);
    s.fill(arc({16, 8}, 13, 50, 130, 2.4), Ink);
}

void wink(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 4, {".....##.........",
                      ".....##...##....",
                      ".....##..#..#...",
                      "................",
                      "................",
                      "...#........#...",
                      "....#......#....",
                      ".....######....."});
        return;
    }
    s.fill(ellipse({11.5, 12}, 2.1, 3.3), Ink);
    s.fill(arc({20.5, 14.5}, 3.3, 200, 340, 2.2), Ink);
    smileMouth(s);
}

void sad(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 3, {"...##......##...",
                      ".....##..##.....",
                      ".....##..##.....",
                      ".....##..##.....",
                      "................",
                      "................",
                      "................",
                      ".....######.....",
                      "....#......#....",
                      "...#........#..."});
        return;
    }
    s.fill(unite(line({7.5, 8.5}, {12.5, 7}, 1.8), line({24.5, 8.5}, {19.5, 7}, 1.8)), Ink);
    s.fill(unite(ellipse({11.5, 13}, 2.1, 3.1), ellipse({20.5, 13}, 2.1, 3.1)), Ink);
    s.fill(arc({16, 30}, 8.5, 215, 325, 2.4), Ink);
}

void crocked(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 3, {"..........##....",
                      ".....##.........",
                      ".....##..##.....",
                      ".....##..##.....",
                      ".........##.....",
                      "................",
                      "................",
                      "....##...##.....",
                      "...#..#.#..#....",
                      ".......#....#..."});
        return;
    }
    s.fill(line({18.5, 6.5}, {23.5, 5.5}, 1.8), Ink);
    s.fill(unite(ellipse({11.5, 12}, 2.1, 3.1), ellipse({20.5, 12.5}, 2.1, 3.1)), Ink);
    std::vector<Pt> wave;
    for (double x = 8.5; x <= 23.5; x += 0.25)
        wave.push_back({x, 22 + 1.8 * std::sin((x - 8.5) / 15 * 3 * std::numbers::pi)});
    s.fill(polyline(wave, 2.2), Ink);
}

void disgust(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 4, {"....###..###....",
                      ".....##..##.....",
                      ".....##..##.....",
                      "................",
                      "................",
                      "................",
                      "....########...."});
        return;
    }
    s.fill(unite(line({8.5, 10}, {14, 10}, 1.8), line({18, 10}, {23.5, 10}, 1.8)), Ink);
    s.fill(intersect(unite(ellipse({11.5, 12}, 2.1, 3.1), ellipse({20.5, 12}, 2.1, 3.1)), below(10)), Ink);
    s.fill(line({10.5, 22}, {21.5, 22}, 2.4), Ink);
}

void vampire(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 3, {"...##......##...",
                      ".....#....#.....",
                      ".....##..##.....",
                      ".....##..##.....",
                      "................",
                      "................",
                      "................",
                      "...##########...",
                      "....#w#..#w#....",
                      ".....#....#....."});
        return;
    }
    s.fill(unite(line({7.5, 7}, {13.5, 10}, 2.2), line({24.5, 7}, {18.5, 10}, 2.2)), Ink);
    s.fill(unite(ellipse({11.5, 13.5}, 2.1, 2.8), ellipse({20.5, 13.5}, 2.1, 2.8)), Ink);
    for (double x : {12.0, 20.0})
        s.outlined(polygon({{x - 2.6, 20}, {x + 2.6, 20}, {x, 27}}), White, Ink, 1.1);
    s.fill(line({8.5, 20.5}, {23.5, 20.5}, 2.2), Ink);
}

// ---------------------------------------------------------------------------------------------
// The objects

void thumbUp(Scene& s) {
    const Paint hand = s.small ? flat(FaceYellow) : s.lit(FaceLight, FaceYellow, FaceShade, {12, 12}, 22);
    s.outlined(box(3, 14.5, 10, 29.5, 1), BuddyBlue);
    s.outlined(box(8, 13, 27, 30, 4), hand);
    s.outlined(rotated(box(10, 2, 17, 18, 3.4), {13.5, 16}, 8), hand);
    if (s.small) {
        sprite(s, 8, {"..........####..",
                      "................",
                      "..........####..",
                      "................",
                      "..........####.."});
        return;
    }
    for (double y : {18.5, 22.5, 26.5}) s.fill(line({19, y}, {26, y}, 1.4), Ink);
}

void thumbDown(Scene& s) {
    s.flipped = true;
    thumbUp(s);
}

void love(Scene& s) {
    s.outlined(heart({16, 29}, 29), s.small ? flat(Red) : s.lit(Pink, Red, DarkRed, {9, 8}, 26));
    if (s.small)
        sprite(s, 3, {"...ww...........", "..ww............"});
    else
        s.fill(rotated(ellipse({9.5, 10}, 3, 1.6), {9.5, 10}, -45), Pink);
}

void unLove(Scene& s) {
    const std::vector<Pt> crack{{16, 4}, {13.5, 10}, {18, 15}, {14, 20}, {16, 31}};
    std::vector<Pt> leftSide{{-4, -4}};
    leftSide.insert(leftSide.end(), crack.begin(), crack.end());
    leftSide.push_back({-4, 36});
    const Shape whole = heart({16, 29}, 29), left = polygon(leftSide);
    const Paint red = s.small ? flat(Red) : s.lit(Pink, Red, DarkRed, {9, 8}, 26);
    s.outlined(rotated(moved(intersect(whole, left), {-1.6, 0}), {14, 29}, -8), red);
    s.outlined(rotated(moved(cut(whole, left), {1.6, 0}), {18, 29}, 8), red);
}

void lips(Scene& s) {
    const Shape mouth = cut(intersect(disc({16, 8.5}, 16.5), disc({16, 24.5}, 16.5)), disc({16, 6.5}, 2.8));
    const Paint lower = s.small ? flat(Rgb{245, 80, 100}) : s.lit(Pink, Red, DarkRed, {16, 18}, 16);
    s.outlined(mouth, lower);
    const std::vector<Pt> parting{{2, 16.5}, {9, 15.5}, {16, 17.5}, {23, 15.5}, {30, 16.5}};
    std::vector<Pt> upper = parting;
    upper.push_back({30, 0});
    upper.push_back({2, 0});
    s.fill(intersect(inset(mouth, s.small ? 2 : EdgeWidth), polygon(upper)), s.small ? Red : DarkRed);
    if (s.small)
        sprite(s, 8, {"..##########...."});
    else
        s.fill(polyline(parting, 1.6), Ink);
}

void gift(Scene& s) {
    const Rgb boxBlue{60, 110, 220};
    s.outlined(rotated(ellipse({10.5, 7}, 5.5, 3.2), {10.5, 7}, 25), Gold);
    s.outlined(rotated(ellipse({21.5, 7}, 5.5, 3.2), {21.5, 7}, -25), Gold);
    s.outlined(box(5, 15, 27, 30), boxBlue);
    s.outlined(box(3, 10, 29, 16), boxBlue);
    s.outlined(box(13, 10, 19, 30), Gold);
    s.outlined(disc({16, 9}, 3), Gold);
}

void rose(Scene& s) {
    s.fill(polyline({{16, 16}, {15, 23}, {16.5, 31}}, s.small ? 2 : 2.2), Stem);
    s.outlined(rotated(ellipse({21.5, 24}, 5, 2.4), {21.5, 24}, -35), Leaf);
    s.outlined(rotated(ellipse({10, 21}, 5, 2.4), {10, 21}, 35), Leaf);
    s.outlined(unite(disc({16, 10}, 8.5), ellipse({16, 13.5}, 6.5, 5)),
               s.small ? flat(Red) : s.lit(Pink, Red, DarkRed, {12, 5}, 18));
    if (s.small) {
        sprite(s, 2, {".......##.......", "......#..#......", "......#.#.......", ".......#........"});
        return;
    }
    s.fill(arc({16, 10}, 5, 180, 360, 1.4), DarkRed);
    s.fill(arc({16.5, 10.5}, 2.6, 0, 270, 1.4), DarkRed);
    s.fill(arc({16, 9}, 7.5, 40, 140, 1.4), DarkRed);
}

void email(Scene& s) {
    s.outlined(box(2.5, 7, 29.5, 26, 1), Paper);
    s.fill(polygon({{3.5, 8}, {28.5, 8}, {16, 18.5}}), PaperShade);
    if (s.small) {
        sprite(s, 4, {".##############.",
                      ".#.#........#.#.",
                      ".#..#......#..#.",
                      ".#...#....#...#.",
                      ".#....####....#."});
        return;
    }
    s.fill(polyline({{3, 7.5}, {16, 18.5}, {29, 7.5}}, 1.5), Ink);
    s.fill(unite(line({3.5, 25}, {12.5, 16.5}, 1.2), line({28.5, 25}, {19.5, 16.5}, 1.2)), Ink);
}

void buddy(Scene& s, Pt head, double radius, Rgb colour) {
    const Paint paint = s.small ? flat(colour) : s.lit(mix(colour, White, 0.5), colour, mix(colour, Ink, 0.35),
                                                     head + Pt{-3, -3}, 4.4 * radius);
    s.outlined(intersect(ellipse(head + Pt{0, 3.2 * radius}, 1.8 * radius, 2 * radius), above(31)), paint);
    s.outlined(disc(head, radius), paint);
}

void messenger(Scene& s) {
    if (s.small) {
        sprite(s, 0, {"................",
                      ".........####...",
                      "........#BBBB#..",
                      "........#BBBB#..",
                      "...####.#BBBB#..",
                      "..#GGGG##BBBB#..",
                      "..#GGGG#.####...",
                      "..#GGGG#######..",
                      "..#GGGG#BBBBBB#.",
                      "...####BBBBBBBB#",
                      "..######BBBBBBB#",
                      ".#GGGGGG#BBBBBB#",
                      "#GGGGGGGG#BBBBB#",
                      "#GGGGGGGG#BBBBB#",
                      "#GGGGGGGG#BBBBB#",
                      ".##############."});
        return;
    }
    buddy(s, {21, 7}, 4.25, BuddyBlue);
    buddy(s, {12, 12}, 5, BuddyGreen);
}

void female(Scene& s) {
    s.outlined(unite(disc({16, 8}, 6.5), box(9.5, 8, 22.5, 18, 2)), Hair);
    s.outlined(polygon({{16, 12}, {26, 30}, {6, 30}}), Rgb{240, 80, 160});
    s.outlined(disc({16, 9}, 4.8), Skin);
    s.fill(intersect(disc({16, 8}, 6.5), above(7.5)), Hair);
}

void male(Scene& s) {
    s.outlined(box(7, 15, 25, 31, 3), Rgb{40, 100, 210});
    s.outlined(disc({16, 9}, 5.8), Skin);
    s.outlined(intersect(disc({16, 9}, 5.8), above(7)), Rgb{90, 60, 30});
    s.outlined(polygon({{14.5, 15}, {17.5, 15}, {18.5, 25}, {16, 27.5}, {13.5, 25}}), Red, Ink, 1.2);
}

void photo(Scene& s) {
    const Rgb body{90, 96, 110}, silver{205, 210, 220};
    s.outlined(box(9, 5, 19, 12, 1.5), body);
    s.outlined(box(2.5, 9, 29.5, 28, 2.5), body);
    s.outlined(box(22, 12, 27, 15.5), Rgb{255, 250, 200}, Ink, 1.1);
    if (s.small) {
        sprite(s, 5, {"......####......",
                      ".....#ssss#.....",
                      "....#s####s#....",
                      "....#s#wb#s#....",
                      "....#s#bb#s#....",
                      "....#s####s#....",
                      ".....#ssss#.....",
                      "......####......"});
        return;
    }
    s.outlined(disc({15, 18.5}, 7.5), silver);
    s.outlined(disc({15, 18.5}, 4.4), s.lit(Rgb{120, 170, 255}, Rgb{40, 70, 160}, Rgb{10, 20, 60}, {13, 16}, 7));
    s.fill(disc({13.3, 16.8}, 1.2), White);
}

void beer(Scene& s) {
    const Rgb amber{245, 170, 30}, glass{255, 236, 170};
    s.outlined(cut(disc({22, 19.5}, 6.5), disc({22, 19.5}, 3.2)), glass);
    s.outlined(box(5, 9, 23, 30, 2), s.small ? flat(amber) : s.lit(Rgb{255, 222, 110}, amber, Rgb{200, 110, 10},
                                                                  {9, 14}, 20));
    Shape foam = box(4, 8, 24, 12.5, 2);
    for (auto [x, y, r] : {std::array{8.0, 8.0, 3.6}, {13.5, 6.5, 4.0}, {19.5, 7.5, 3.6}})
        foam = unite(foam, disc({x, y}, r));
    s.outlined(foam, White);
    if (!s.small) {
        for (auto [x, y] : {std::pair{10.0, 19.0}, {15.0, 24.0}, {13.0, 16.5}, {9.0, 26.0}})
            s.fill(disc({x, y}, 1.0), Rgb{255, 235, 160});
        s.fill(box(18.5, 15, 20, 27, 0.7), Rgb{255, 215, 120});
    }
}

void coctail(Scene& s) {
    const Rgb liquid{240, 60, 130};
    s.fill(line({16, 17}, {16, 27}, s.small ? 2 : 2.2), Ink);
    s.outlined(ellipse({16, 28}, 8, 2.5), Rgb{200, 225, 245});
    s.outlined(polygon({{2.5, 5}, {29.5, 5}, {16, 19}}), Rgb{215, 235, 250});
    s.fill(polygon({{6.2, 8.5}, {25.8, 8.5}, {16, 18.2}}), liquid);
    s.fill(line({24, 2}, {17, 12}, s.small ? 1.4 : 1.2), Ink);
    s.outlined(disc({24, 3.5}, 3.3), Red);
}

using Painter = void (*)(Scene&);

// The sizes the small set is drawn at, one for each scaling step Windows offers from 100 to 500 %
// (100, 125, 150, 175, 200, 225, 250, 300, 350, 400, 450 and 500 %), and the icon's sizes: the
// small and large icon sizes the system asks for from 100 to 300 %, and Explorer's 96, 128 and 256.
constexpr int SmallSizes[] = {16, 20, 24, 28, 32, 36, 40, 48, 56, 64, 72, 80};
// The icon's sizes, largest first; at 16 and 32 px in 16 colours, at every other size in 32-bit colour
// stored as PNG (from 58 % of a 32-bit bitmap's bytes at 20 px to a fifteenth at 256; Windows reads both).
constexpr int IconSizes[] = {256, 128, 96, 72, 64, 48, 40, 32, 24, 20, 16};
bool inSixteenColours(int size) { return size == 16 || size == 32; }

// In catalogue order: picture n belongs to emoticon n.
constexpr std::array<Painter, catalogue::Count> Pictures = {
    smile, smileD, smileO, smileP, wink,    sad,       crocked, disgust, thumbUp, thumbDown, love,   unLove,
    lips,  gift,   rose,   email,  messenger, female, male,    photo,   beer,    coctail,   vampire,
};


// A small picture at `size` pixels, crisp and masked: the 16 px one with its hand-placed details,
// every larger one from the full shapes at that size.

Image paintSmall(int index, int size) {
    Scene s;
    s.small = size == 16;
    s.resized = !s.small;
    Pictures[index](s);
    return paintCrisp(s, size);
}

// A picture of the large set: smooth, opaque on white.
Image paintLarge(int index) {
    Scene s;
    Pictures[index](s);
    return paintSmooth(s);
}

// ---------------------------------------------------------------------------------------------
// The icon: the big grin. At 16 and 32 px crisp in the 16 standard colours, as it has always been
// (the caption, the tray and Alt+Tab show these at 100 %); at every other size in 32-bit colour with
// a soft edge.
Image paintSixteenColourIcon(int size) {
    Scene s;
    s.small = size <= 16;
    s.plain = true;
    smileD(s);
    Image image = paintCrisp(s, size);
    for (Rgb& c : image.pixels) c = Vga[nearestVga(c)];
    return image;
}

AlphaImage paintSoftIcon(int size) {
    Scene s;
    smileD(s);
    // 8 x 8 samples up to 72 px, fewer above, where a pixel is a smaller part of the edge.
    return paintSoft(s, size, size > 72 ? 4 : 8);
}

// ---------------------------------------------------------------------------------------------
// The contact sheet

struct Glyph {
    char c;
    std::array<std::uint8_t, 7> rows;  // five bits a row, leftmost pixel in the highest bit
};

// Our own 5 x 7 letters for the captions.
constexpr Glyph Font[] = {
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}},
    {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},
    {'D', {0b11110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b11110}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {'F', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'G', {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111}},
    {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'J', {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
    {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}},
    {'N', {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'Q', {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},
    {'X', {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}},
    {'Y', {0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},
    {'a', {0b00000, 0b00000, 0b01110, 0b00001, 0b01111, 0b10001, 0b01111}},
    {'b', {0b10000, 0b10000, 0b10110, 0b11001, 0b10001, 0b10001, 0b11110}},
    {'c', {0b00000, 0b00000, 0b01110, 0b10000, 0b10000, 0b10001, 0b01110}},
    {'d', {0b00001, 0b00001, 0b01101, 0b10011, 0b10001, 0b10001, 0b01111}},
    {'e', {0b00000, 0b00000, 0b01110, 0b10001, 0b11111, 0b10000, 0b01110}},
    {'f', {0b00110, 0b01001, 0b01000, 0b11100, 0b01000, 0b01000, 0b01000}},
    {'g', {0b00000, 0b01111, 0b10001, 0b10001, 0b01111, 0b00001, 0b01110}},
    {'h', {0b10000, 0b10000, 0b10110, 0b11001, 0b10001, 0b10001, 0b10001}},
    {'i', {0b00100, 0b00000, 0b01100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'j', {0b00010, 0b00000, 0b00110, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'k', {0b10000, 0b10000, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010}},
    {'l', {0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'m', {0b00000, 0b00000, 0b11010, 0b10101, 0b10101, 0b10001, 0b10001}},
    {'n', {0b00000, 0b00000, 0b10110, 0b11001, 0b10001, 0b10001, 0b10001}},
    {'o', {0b00000, 0b00000, 0b01110, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'p', {0b00000, 0b00000, 0b11110, 0b10001, 0b11110, 0b10000, 0b10000}},
    {'q', {0b00000, 0b00000, 0b01101, 0b10011, 0b01111, 0b00001, 0b00001}},
    {'r', {0b00000, 0b00000, 0b10110, 0b11001, 0b10000, 0b10000, 0b10000}},
    {'s', {0b00000, 0b00000, 0b01110, 0b10000, 0b01110, 0b00001, 0b11110}},
    {'t', {0b01000, 0b01000, 0b11100, 0b01000, 0b01000, 0b01001, 0b00110}},
    {'u', {0b00000, 0b00000, 0b10001, 0b10001, 0b10001, 0b10011, 0b01101}},
    {'v', {0b00000, 0b00000, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'w', {0b00000, 0b00000, 0b10001, 0b10001, 0b10101, 0b10101, 0b01010}},
    {'x', {0b00000, 0b00000, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001}},
    {'y', {0b00000, 0b00000, 0b10001, 0b10001, 0b01111, 0b00001, 0b01110}},
    {'z', {0b00000, 0b00000, 0b11111, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {',', {0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b00100, 0b01000}},
    {':', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}},
    {'(', {0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00100, 0b00010}},
    {')', {0b01000, 0b00100, 0b00010, 0b00010, 0b00010, 0b00100, 0b01000}},
    {'+', {0b00000, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0b00000}},
};

constexpr int TextZoom = 2;
constexpr int LineHeight = 7 * TextZoom;
constexpr Rgb SheetGrey{232, 232, 232};
constexpr Rgb Dark{34, 38, 46};

void fillRect(Image& sheet, int left, int top, int width, int height, Rgb colour) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) sheet.at(x, y) = colour;
}

void drawText(Image& sheet, int left, int top, std::string_view text) {
    for (char c : text) {
        for (const Glyph& g : Font) {
            if (g.c != c) continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g.rows[row] & (0x10 >> col))
                        fillRect(sheet, left + col * TextZoom, top + row * TextZoom, TextZoom, TextZoom, Ink);
        }
        left += 6 * TextZoom;
    }
}

// A picture enlarged `zoom` times on a square of `backdrop`; returns the width used.
int drawTile(Image& sheet, int left, int top, const Image& picture, int zoom, Rgb backdrop) {
    constexpr int Border = 4;
    const int side = picture.width * zoom + 2 * Border;
    fillRect(sheet, left, top, side, side, backdrop);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (!picture.transparent(x, y))
                fillRect(sheet, left + Border + x * zoom, top + Border + y * zoom, zoom, zoom, picture.at(x, y));
    return side;
}

// Enlarged so that a picture is at most 64 pixels: 4x for 16, 3x for 20, 2x for 24 to 32, and
// not at all from 36 px on.
int zoomFor(int size) { return std::max(1, 64 / size); }

// The picture at 1x on white and dark, then enlarged on white and dark (an opaque picture is
// shown enlarged on dark only, a picture of 36 px or more not enlarged); returns the height used.
int drawCell(Image& sheet, int left, int top, std::string_view caption, const Image& picture, bool opaque) {
    drawText(sheet, left, top, caption);
    top += LineHeight + 4;
    const int zoom = opaque ? 4 : zoomFor(picture.width);
    int x = left, height = 0;
    for (const bool enlarged : {false, true})
        for (Rgb backdrop : {White, Dark}) {
            if (enlarged && (zoom == 1 || (backdrop == White && opaque))) continue;
            height = drawTile(sheet, x, top, picture, enlarged ? zoom : 1, backdrop);
            x += height + 4;
        }
    return LineHeight + 4 + height;
}

constexpr int Margin = 16, CellWidth = 252, Columns = 4;

int drawSet(Image& sheet, int top, std::string_view title, const std::vector<Image>& set, bool opaque) {
    drawText(sheet, Margin, top, title);
    top += LineHeight + 12;
    int rowHeight = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const int column = static_cast<int>(i) % Columns;
        const std::string caption = std::to_string(i) + " " + std::string(catalogue::Emoticons[i].caption);
        rowHeight = drawCell(sheet, Margin + column * CellWidth, top, caption, set[i], opaque) + 14;
        if (column == Columns - 1 || i + 1 == set.size()) top += rowHeight;
    }
    return top + 8;
}

// The 16 px set is a 24-bit BMP and its 1-bit mask; every other size one PNG strip.
struct SmallSet {
    int size;
    std::vector<Image> pictures;

    std::string colourFile() const { return size == 16 ? "ImgList.bmp" : "ImgList" + std::to_string(size) + ".png"; }
    std::string title() const {
        const std::string n = std::to_string(size);
        return "Small set, " + n + " x " + n + ": " + colourFile() + (size == 16 ? " + ImgListMask.bmp" : "");
    }
};

struct SixteenColourIcon {
    int size;
    Image image;
};

struct SoftIcon {
    int size;
    AlphaImage image;
};

// An icon image at 1x on white and on dark, its soft edge blended into each.
void drawSoftIcon(Image& sheet, int left, int top, const SoftIcon& icon) {
    constexpr int Border = 4;
    const int side = icon.size + 2 * Border;
    for (Rgb backdrop : {White, Dark}) {
        fillRect(sheet, left, top, side, side, backdrop);
        for (int y = 0; y < icon.size; ++y)
            for (int x = 0; x < icon.size; ++x) {
                const int at = y * icon.size + x;
                sheet.at(left + Border + x, top + Border + y) =
                    mix(backdrop, icon.image.pixels[at], icon.image.alpha[at] / 255.0);
            }
        left += side + 4;
    }
}

Image contactSheet(const std::vector<SmallSet>& small, const std::vector<Image>& large,
                   const std::vector<SixteenColourIcon>& sixteenColourIcons, const std::vector<SoftIcon>& softIcons) {
    Image sheet(Margin * 2 + Columns * CellWidth - 20, 20000, SheetGrey);
    int top = Margin;
    drawText(sheet, Margin, top, "Grinlet pictures (1x and enlarged, on white and on dark)");
    top += LineHeight + 14;
    for (const SmallSet& set : small) top = drawSet(sheet, top, set.title(), set.pictures, false);
    top = drawSet(sheet, top, "Large set, 32 x 32: ImgListEmoji.bmp", large, true);
    drawText(sheet, Margin, top, "Icon, 16 colours: Grinlet.ico");
    top += LineHeight + 12;
    int rowHeight = 0;
    for (std::size_t i = 0; i < sixteenColourIcons.size(); ++i)
        rowHeight = std::max(rowHeight, drawCell(sheet, Margin + static_cast<int>(i) * 2 * CellWidth, top,
                                                 "Icon " + std::to_string(sixteenColourIcons[i].size),
                                                 sixteenColourIcons[i].image, false));
    top += rowHeight + 14;
    drawText(sheet, Margin, top, "Icon, 32-bit colour with alpha: Grinlet.ico");
    top += LineHeight + 12;
    // Left to right, smallest first, in as many rows as the sheet's width needs.
    int left = Margin;
    rowHeight = 0;
    for (auto icon = softIcons.rbegin(); icon != softIcons.rend(); ++icon) {
        const std::string caption = "Icon " + std::to_string(icon->size);
        const int width = std::max(2 * (icon->size + 12), static_cast<int>(caption.size()) * 6 * TextZoom);
        if (left + width > sheet.width - Margin) top += rowHeight + 14, left = Margin, rowHeight = 0;
        drawText(sheet, left, top, caption);
        drawSoftIcon(sheet, left, top + LineHeight + 4, *icon);
        left += width + 16;
        rowHeight = std::max(rowHeight, LineHeight + 4 + icon->size + 8);
    }
    top += rowHeight + 14;
    Image cropped(sheet.width, top + Margin, SheetGrey);
    std::copy_n(sheet.pixels.begin(), cropped.pixels.size(), cropped.pixels.begin());
    return cropped;
}

// ---------------------------------------------------------------------------------------------

Image strip(const std::vector<Image>& pictures) {
    const int size = pictures[0].width;
    Image out(size * static_cast<int>(pictures.size()), size, Black);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int to = y * out.width + static_cast<int>(i) * size + x;
                out.pixels[to] = pictures[i].at(x, y);
                out.clear[to] = pictures[i].transparent(x, y);
            }
    return out;
}

bool write(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picturegen <output-dir>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::vector<SmallSet> small;
    for (int size : SmallSizes) {
        SmallSet set{size, {}};
        for (int i = 0; i < static_cast<int>(Pictures.size()); ++i) set.pictures.push_back(paintSmall(i, size));
        small.push_back(std::move(set));
    }
    std::vector<Image> large;
    for (int i = 0; i < static_cast<int>(Pictures.size()); ++i) large.push_back(paintLarge(i));
    std::vector<IconImage> iconImages;
    std::vector<SixteenColourIcon> sixteenColourIcons;
    std::vector<SoftIcon> softIcons;
    for (int size : IconSizes) {
        if (inSixteenColours(size)) {
            sixteenColourIcons.push_back({size, paintSixteenColourIcon(size)});
            iconImages.push_back(sixteenColourIconImage(sixteenColourIcons.back().image));
            continue;
        }
        softIcons.push_back({size, paintSoftIcon(size)});
        iconImages.push_back(pngIconImage(softIcons.back().image));
    }

    bool ok = true;
    for (const SmallSet& set : small) {
        const Image colours = strip(set.pictures);
        if (set.size == 16) {
            ok = ok && write(out / "resources" / set.colourFile(), bmp24(colours)) &&
                 write(out / "resources" / "ImgListMask.bmp", bmpMask(colours));
            continue;
        }
        // The larger sizes fit a palette of their own colours, with one entry for the transparent pixels.
        const std::optional<Bytes> file = palettePngFile(colours);
        if (!file) {
            std::fprintf(stderr, "picturegen: the %d px pictures use more than 255 colours\n", set.size);
            return 1;
        }
        ok = ok && write(out / "resources" / set.colourFile(), *file);
    }
    ok = ok && write(out / "resources" / "ImgListEmoji.bmp", bmp24(strip(large))) &&
         write(out / "resources" / "Grinlet.ico", icoFile(iconImages)) &&
         write(out / "docs" / "contact-sheet.png", pngFile(contactSheet(small, large, sixteenColourIcons, softIcons)));
    if (!ok) std::fprintf(stderr, "picturegen: cannot write below %s\n", out.string().c_str());
    return ok ? 0 : 1;
}
