// A strip of pictures as an image list takes it: a colour bitmap and its 1-bit mask, made from a PNG strip
// among the program's resources.
#pragma once

#include "Handles.h"

#include <windows.h>

#include <cstdint>
#include <span>

namespace png {
struct PaletteImage;
}

struct TStripBitmaps {
    UniqueBitmap colour;  // 24-bit, black where the picture is transparent
    UniqueBitmap mask;    // 1 bit a pixel: set where the picture is transparent
    int width = 0, height = 0;
};

// The pixels exactly as decoded; palette index 0 is transparent.
TStripBitmaps StripBitmapsFrom(const png::PaletteImage& image);
// A PNG strip stored as an RCDATA resource of `module`; EReadError (naming the resource and what is wrong)
// when it is missing or not a strip of the kind the program ships.
TStripBitmaps LoadPngStrip(HMODULE module, const wchar_t* resourceName);
// The same from the bytes of the resource `resourceName` (none: the resource is missing).
TStripBitmaps PngStripFrom(std::span<const std::uint8_t> bytes, const wchar_t* resourceName);
// The bytes of a resource of `module`, as the system maps them; empty when there is none.
std::span<const std::uint8_t> ResourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type);
