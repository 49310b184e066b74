// The colours the pictures are painted in, and the blend between two of them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Image.h"

namespace picturegen {

// Supplies a fixed palette and a linear blend that works on each channel separately. mix holds t
// to the range 0 to 1, so a result stays between the two colours and fits in a byte; 0 gives a and
// 1 gives b. Channels round to the nearest value: White to Black at 0.25 is 191.25, stored as 191.
inline Rgb mix(Rgb a, Rgb b, double t) {
    const auto channel = [t](int from, int to) {
        return static_cast<std::uint8_t>(std::lround(from + (to - from) * std::clamp(t, 0.0, 1.0)));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

// Each colour lists red, green and blue, from 0 to 255.
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb Ink{44, 32, 22};
inline constexpr Rgb FaceLight{255, 244, 150};
inline constexpr Rgb FaceYellow{255, 212, 16};
inline constexpr Rgb FaceShade{240, 150, 0};
inline constexpr Rgb MouthDark{110, 18, 24};
inline constexpr Rgb TongueRed{236, 76, 88};
inline constexpr Rgb Red{222, 24, 44};
inline constexpr Rgb DarkRed{150, 10, 30};
inline constexpr Rgb Pink{255, 150, 170};
inline constexpr Rgb Skin{255, 206, 160};
inline constexpr Rgb Hair{150, 82, 30};
inline constexpr Rgb Leaf{60, 170, 50};
inline constexpr Rgb Stem{30, 120, 40};
inline constexpr Rgb BuddyGreen{70, 190, 60};
inline constexpr Rgb BuddyBlue{40, 130, 235};
inline constexpr Rgb Gold{255, 200, 30};
inline constexpr Rgb Paper{255, 251, 228};
inline constexpr Rgb PaperShade{236, 224, 180};

}  // namespace picturegen
