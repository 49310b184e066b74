// Names of the program's resources, shared by the resource script and the code that loads them, and the one
// rule for which size of the small pictures a DPI shows.
#pragma once

// The small pictures at 16 px.
#define IMGLIST_COLOUR_NAME L"IMGLIST_COLOUR"
#define IMGLIST_MASK_NAME L"IMGLIST_MASK"
// The large set: an opaque truecolour PNG strip (an RCDATA resource).
#define IMGLISTEMOJI_PNG_NAME L"IMGLISTEMOJI_PNG"

// The small pictures drawn at the sizes of the other scaling steps, each a PNG strip (an RCDATA resource).
#define IMGLIST20_PNG_NAME L"IMGLIST20_PNG"
#define IMGLIST24_PNG_NAME L"IMGLIST24_PNG"
#define IMGLIST28_PNG_NAME L"IMGLIST28_PNG"
#define IMGLIST32_PNG_NAME L"IMGLIST32_PNG"
#define IMGLIST36_PNG_NAME L"IMGLIST36_PNG"
#define IMGLIST40_PNG_NAME L"IMGLIST40_PNG"
#define IMGLIST48_PNG_NAME L"IMGLIST48_PNG"
#define IMGLIST56_PNG_NAME L"IMGLIST56_PNG"
#define IMGLIST64_PNG_NAME L"IMGLIST64_PNG"
#define IMGLIST72_PNG_NAME L"IMGLIST72_PNG"
#define IMGLIST80_PNG_NAME L"IMGLIST80_PNG"

#ifndef RC_INVOKED

#include <array>
#include <cstddef>

// One size of the small pictures and the resources that hold it: two bitmaps (colours and a 1-bit mask), or one
// PNG strip that holds its transparency itself.
struct SmallPictureResources {
    int size;
    const wchar_t* colour;  // BITMAP resources, or null
    const wchar_t* mask;
    const wchar_t* png;     // an RCDATA resource, or null
};

// Every size the small pictures are drawn at, smallest first: the sizes of Windows' scaling steps from 100 to 500 %
// (100, 125, 150, 175, 200, 225, 250, 300, 350, 400, 450 and 500 %), as resources/PictureSizes.cmake lists them
// (the host test host.picture_size holds this table against that list and the resource script written from it).
inline constexpr SmallPictureResources kSmallPictures[] = {
    {16, IMGLIST_COLOUR_NAME, IMGLIST_MASK_NAME, nullptr}, {20, nullptr, nullptr, IMGLIST20_PNG_NAME},
    {24, nullptr, nullptr, IMGLIST24_PNG_NAME},            {28, nullptr, nullptr, IMGLIST28_PNG_NAME},
    {32, nullptr, nullptr, IMGLIST32_PNG_NAME},            {36, nullptr, nullptr, IMGLIST36_PNG_NAME},
    {40, nullptr, nullptr, IMGLIST40_PNG_NAME},            {48, nullptr, nullptr, IMGLIST48_PNG_NAME},
    {56, nullptr, nullptr, IMGLIST56_PNG_NAME},            {64, nullptr, nullptr, IMGLIST64_PNG_NAME},
    {72, nullptr, nullptr, IMGLIST72_PNG_NAME},            {80, nullptr, nullptr, IMGLIST80_PNG_NAME},
};
inline constexpr auto kSmallPictureSizes = [] {
    std::array<int, std::size(kSmallPictures)> sizes{};
    for (std::size_t i = 0; i < sizes.size(); ++i) sizes[i] = kSmallPictures[i].size;
    return sizes;
}();

// The small pictures' size at 96 DPI.
inline constexpr int kSmallPictureDesignSize = 16;

// The drawn size for a DPI: of the sizes not above the design size scaled to that DPI (rounded to the nearest
// pixel, as every other design size is), the largest, so that a picture never overflows the row made for it;
// below 96 DPI, the smallest.
constexpr const SmallPictureResources& SmallPicturesFor(int dpi) {
    const int scaled = (kSmallPictureDesignSize * dpi + 48) / 96;
    const SmallPictureResources* best = &kSmallPictures[0];
    for (const SmallPictureResources& set : kSmallPictures)
        if (set.size <= scaled) best = &set;
    return *best;
}

#endif
