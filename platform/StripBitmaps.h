// A strip of pictures as an image list takes it: a colour bitmap and its 1-bit mask (none for opaque pictures),
// made from a PNG strip among the program's resources.
#pragma once

#include "Handles.h"

#include <windows.h>

#include <cstdint>
#include <span>

namespace png {
struct PaletteImage;
struct TruecolourImage;
}

struct TStripBitmaps {
    UniqueBitmap colour;  // 24-bit, black where the picture is transparent
    UniqueBitmap mask;    // 1 bit a pixel: set where the picture is transparent; none when all is opaque
    int width = 0, height = 0;
};

// The pixels exactly as decoded; palette index 0 is transparent.
TStripBitmaps StripBitmapsFrom(const png::PaletteImage& image);
// The pixels exactly as decoded, all opaque: no mask.
TStripBitmaps StripBitmapsFrom(const png::TruecolourImage& image);
// A PNG strip stored as an RCDATA resource of `module`: of palette colours with index 0 transparent for `masked`
// pictures, else of opaque truecolour. EReadError (naming the resource and what is wrong) when it is missing or
// not a strip of that kind.
TStripBitmaps LoadPngStrip(HMODULE module, const wchar_t* resourceName, bool masked);
// The same from the bytes of the resource `resourceName` (none: the resource is missing).
TStripBitmaps PngStripFrom(std::span<const std::uint8_t> bytes, const wchar_t* resourceName, bool masked = true);
// The bytes of a resource of `module`, as the system maps them; empty when there is none.
std::span<const std::uint8_t> ResourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type);
