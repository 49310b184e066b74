// A list of equally sized pictures, loaded from the program's bitmap resources.
#include "ImageList.h"

#include "Application.h"

#include <cstdint>

namespace {

UniqueBitmap LoadBitmapResource(const wchar_t* name) {
    UniqueBitmap bitmap(static_cast<HBITMAP>(
        LoadImageW(Application->Instance(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bitmap) throw EOutOfResources(L"Error loading bitmap resource");
    return bitmap;
}

// A top-down 32-bit DIB section of the given size, and its pixels.
UniqueBitmap CreateBgra(int width, int height, uint32_t*& pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) throw EOutOfResources(L"Error creating bitmap");
    pixels = static_cast<uint32_t*>(bits);
    return bitmap;
}

}  // namespace

TImageList::TImageList(int width, int height, bool masked)
    : width_(width), height_(height),
      handle_(ImageList_Create(width, height, ILC_COLOR24 | (masked ? ILC_MASK : 0), 0, 4)) {
    if (!handle_) throw EOutOfResources(L"Error creating image list");
}

void TImageList::AddStrip(const wchar_t* colourResource, const wchar_t* maskResource) {
    const UniqueBitmap colour = LoadBitmapResource(colourResource);
    UniqueBitmap mask;
    if (maskResource) mask = LoadBitmapResource(maskResource);
    if (ImageList_Add(handle_.get(), colour.get(), mask.get()) < 0) throw EOutOfResources(L"Error adding pictures");
}

int TImageList::Count() const { return ImageList_GetImageCount(handle_.get()); }

UniqueBitmap TImageList::AlphaBitmap(int index) const {
    // Drawn once on black and once on white: where the two agree the picture is opaque.
    uint32_t* onBlack = nullptr;
    uint32_t* onWhite = nullptr;
    UniqueBitmap black = CreateBgra(width_, height_, onBlack);
    UniqueBitmap white = CreateBgra(width_, height_, onWhite);
    const int count = width_ * height_;
    for (int i = 0; i < count; ++i) onWhite[i] = 0x00FFFFFF;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, black.get());
    ImageList_Draw(handle_.get(), index, dc, 0, 0, ILD_TRANSPARENT);
    SelectObject(dc, white.get());
    ImageList_Draw(handle_.get(), index, dc, 0, 0, ILD_TRANSPARENT);
    SelectObject(dc, previous);
    DeleteDC(dc);
    GdiFlush();
    for (int i = 0; i < count; ++i) {
        const uint32_t colour = onBlack[i] & 0x00FFFFFF;
        onBlack[i] = colour == (onWhite[i] & 0x00FFFFFF) ? (colour | 0xFF000000u) : 0;
    }
    return black;
}
