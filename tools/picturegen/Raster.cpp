// The rasterisers: which layer covers a point, how many samples a pixel takes, and the crisp
// pictures' rims.
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace picturegen {

Pt scenePoint(const Scene& s, double x, double y, int size) {
    const double scale = 32.0 / size;
    return {x * scale, s.flipped ? 32 - y * scale : y * scale};
}

namespace {

const Layer* topLayerAt(const Scene& s, Pt p) {
    for (auto layer = s.layers.rbegin(); layer != s.layers.rend(); ++layer)
        if (layer->shape(p) <= s.reach()) return &*layer;
    return nullptr;
}

// A scene's colour at `p`; nothing where no layer covers it.
std::optional<Rgb> colourAt(const Scene& s, Pt p) {
    const Layer* layer = topLayerAt(s, p);
    if (!layer) return std::nullopt;
    return layer->edge && layer->shape(p) > -layer->edgeWidth ? *layer->edge : layer->paint(p);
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

}  // namespace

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

}  // namespace picturegen
