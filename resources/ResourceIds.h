// Names of the program's resources, shared by the resource script and the code that loads them.
#pragma once

// The small pictures at 16 px and the large set.
#define IMGLIST_COLOUR_NAME L"IMGLIST_COLOUR"
#define IMGLIST_MASK_NAME L"IMGLIST_MASK"
#define IMGLISTEMOJI_COLOUR_NAME L"IMGLISTEMOJI_COLOUR"

// The small pictures drawn at 20, 24 and 32 px, for 125, 150 and 200 % scaling.
#define IMGLIST20_COLOUR_NAME L"IMGLIST20_COLOUR"
#define IMGLIST20_MASK_NAME L"IMGLIST20_MASK"
#define IMGLIST24_COLOUR_NAME L"IMGLIST24_COLOUR"
#define IMGLIST24_MASK_NAME L"IMGLIST24_MASK"
#define IMGLIST32_COLOUR_NAME L"IMGLIST32_COLOUR"
#define IMGLIST32_MASK_NAME L"IMGLIST32_MASK"

#ifndef RC_INVOKED

// One size of the small pictures and the two bitmap resources that hold it.
struct SmallPictureResources {
    int size;
    const wchar_t* colour;
    const wchar_t* mask;
};

// Every size the small pictures are drawn at, smallest first.
inline constexpr SmallPictureResources kSmallPictures[] = {
    {16, IMGLIST_COLOUR_NAME, IMGLIST_MASK_NAME},
    {20, IMGLIST20_COLOUR_NAME, IMGLIST20_MASK_NAME},
    {24, IMGLIST24_COLOUR_NAME, IMGLIST24_MASK_NAME},
    {32, IMGLIST32_COLOUR_NAME, IMGLIST32_MASK_NAME},
};
inline constexpr int kSmallPictureSizes[] = {16, 20, 24, 32};

// The drawn size nearest to `wanted` pixels; halfway between two, the smaller, so that the picture
// never overflows a cell made for `wanted`.
constexpr const SmallPictureResources& SmallPicturesFor(int wanted) {
    const SmallPictureResources* best = &kSmallPictures[0];
    for (const SmallPictureResources& set : kSmallPictures) {
        const int distance = set.size > wanted ? set.size - wanted : wanted - set.size;
        const int bestDistance = best->size > wanted ? best->size - wanted : wanted - best->size;
        if (distance < bestDistance) best = &set;
    }
    return *best;
}

#endif
