// Turns a decoded PNG strip into the colour bitmap and mask (none for an opaque strip) an image list adds.
#include "StripBitmaps.h"

#include "Exceptions.h"
#include "PalettePng.h"

#include <vector>

namespace {

// `colourAt(x, y)` gives each pixel's colour.
template <typename ColourAt>
UniqueBitmap ColourBitmap(int width, int height, ColourAt colourAt) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top, as decoded
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // The pixel memory belongs to the bitmap and goes with it, so it is written here but not
    // freed.
    if (!bitmap || !bits) throw EOutOfResources(L"Error creating bitmap");
    // Rows of a DIB are padded to a multiple of four bytes: 5 pixels take 15 bytes, so the stride
    // is 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    auto* rows = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = rows + y * stride;
        for (int x = 0; x < width; ++x, out += 3) {
            const png::Rgb colour = colourAt(x, y);
            // A 24-bit DIB stores blue first, then green and red.
            out[0] = colour.blue;
            out[1] = colour.green;
            out[2] = colour.red;
        }
    }
    return bitmap;
}

// Sets a bit for each transparent pixel. The buffer starts zeroed, so the others stay opaque. At
// width 20 a row takes (20 + 15) / 16 * 2 = 4 bytes; the pixel at x = 10 is bit 0x80 >> 2 = 0x20
// of the row's byte 1.
UniqueBitmap MaskBitmap(const png::PaletteImage& image) {
    // A monochrome bitmap's rows are whole 16-bit words, leftmost pixel in the highest bit.
    const std::size_t stride = (static_cast<std::size_t>(image.width) + 15) / 16 * 2;
    std::vector<std::uint8_t> bits(stride * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y) == png::PaletteImage::kTransparentIndex)
                bits[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    // CreateBitmap copies the bits, so the vector may end with this function.
    UniqueBitmap bitmap(CreateBitmap(image.width, image.height, 1, 1, bits.data()));
    if (!bitmap) throw EOutOfResources(L"Error creating bitmap");
    return bitmap;
}

std::wstring Widened(const char* text) {
    std::wstring wide;
    // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; a signed char would widen
    // to 0xFFE9.
    for (const char* c = text; *c; ++c) wide += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return wide;
}

}  // namespace

// The span is a view of the module's own memory: it must not be freed, and it holds only while the
// module stays loaded.
std::span<const std::uint8_t> ResourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type) {
    const HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    const HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    return {static_cast<const std::uint8_t*>(bytes), SizeofResource(module, found)};
}

TStripBitmaps StripBitmapsFrom(const png::PaletteImage& image) {
    const auto colourAt = [&](int x, int y) {
        const std::uint8_t index = image.At(x, y);
        // Black under the mask: the image list draws a masked picture's colours over the cleared background.
        return index == png::PaletteImage::kTransparentIndex ? png::Rgb{0, 0, 0} : image.palette[index];
    };
    // Both bitmaps test the same index, so the black pixels and the set mask bits coincide.
    return {ColourBitmap(image.width, image.height, colourAt), MaskBitmap(image), image.width, image.height};
}

TStripBitmaps StripBitmapsFrom(const png::TruecolourImage& image) {
    const auto colourAt = [&](int x, int y) { return image.At(x, y); };
    // The empty handle stands for having no mask, so whoever adds the strip must allow for it.
    return {ColourBitmap(image.width, image.height, colourAt), UniqueBitmap(), image.width, image.height};
}

// The name must be real text and not an integer id, because a failure puts it into the message.
TStripBitmaps LoadPngStrip(HMODULE module, const wchar_t* resourceName, bool masked) {
    return PngStripFrom(ResourceBytes(module, resourceName, RT_RCDATA), resourceName, masked);
}

TStripBitmaps PngStripFrom(std::span<const std::uint8_t> bytes, const wchar_t* resourceName, bool masked) {
    // An empty span is how ResourceBytes reports a resource it could not find or load.
    if (bytes.empty()) throw EReadError(std::wstring(L"Error loading pictures ") + resourceName + L": no such resource");
    try {
        // The decoder follows from masked alone; the bytes are not probed for their kind.
        return masked ? StripBitmapsFrom(png::ReadPalettePng(bytes)) : StripBitmapsFrom(png::ReadTruecolourPng(bytes));
    } catch (const png::FormatError& error) {
        // Decoding errors leave as EReadError with the resource's name added; a failure to create
        // a bitmap passes through as EOutOfResources.
        throw EReadError(std::wstring(L"Error loading pictures ") + resourceName + L": " + Widened(error.what()));
    }
}
