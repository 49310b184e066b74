// The rasterisers: a scene painted as pixels, crisp (one sample a pixel, for the small set and the
// 16-colour icon) or smooth (many samples a pixel, for the large set and the 32-bit icon images).
#pragma once

#include "Image.h"
#include "Scene.h"

namespace picturegen {

// The point of the 32 px scene grid at pixel coordinates (x, y) of a picture `size` pixels wide.
Pt scenePoint(const Scene& s, double x, double y, int size);

// Smooth pictures, `samples` x `samples` a pixel: each pixel's colour is the mean of the samples
// that a layer covers, its alpha the share of them.
AlphaImage paintSoft(const Scene& s, int size, int samples);

// The large pictures: 8 x 8 samples a pixel, on white.
Image paintSmooth(const Scene& s);

// Crisp pictures: one sample at each pixel centre, no blending; uncovered pixels are transparent
// (and black, as the mask wants). An outlined layer's rim is its pixels that have one it does not
// cover within the rim's width, which gives a clean line.
Image paintCrisp(const Scene& s, int size);

}  // namespace picturegen
