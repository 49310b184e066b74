// A list of equally sized pictures, loaded from the program's bitmap resources at the size for a DPI.
#include "ImageList.h"

#include "Application.h"

#include <cstdlib>

namespace {

UniqueBitmap LoadBitmapResource(const wchar_t* name) {
    UniqueBitmap bitmap(static_cast<HBITMAP>(
        LoadImageW(Application->Instance(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bitmap) throw EOutOfResources(L"Error loading bitmap resource");
    return bitmap;
}

}  // namespace

TImageList::TImageList(int designSize, bool masked, std::vector<TPictureStrip> strips, TDpi dpi)
    : designSize_(designSize), strips_(std::move(strips)) {
    if (strips_.empty()) throw EOutOfResources(L"Error creating image list");
    const TPictureStrip& strip = NearestStrip(dpi);
    handle_.reset(ImageList_Create(strip.size, strip.size, ILC_COLOR24 | (masked ? ILC_MASK : 0), 0, 4));
    if (!handle_) throw EOutOfResources(L"Error creating image list");
    Load(strip);
}

void TImageList::ChangeDpi(TDpi dpi) {
    const TPictureStrip& strip = NearestStrip(dpi);
    if (strip.size == size_) return;
    // A new size empties the list; the pictures are then added at that size.
    if (!ImageList_SetIconSize(handle_.get(), strip.size, strip.size)) throw EOutOfResources(L"Error creating image list");
    size_ = 0;
    Load(strip);
}

const TPictureStrip& TImageList::NearestStrip(TDpi dpi) const {
    // Never a picture stretched by the system: the drawn size nearest to the one wanted; of two as near, the
    // smaller, which never overflows a place made for the size wanted.
    const int wanted = dpi.Scale(designSize_);
    const TPictureStrip* nearest = &strips_.front();
    for (const TPictureStrip& strip : strips_) {
        const int distance = std::abs(strip.size - wanted), best = std::abs(nearest->size - wanted);
        if (distance < best || (distance == best && strip.size < nearest->size)) nearest = &strip;
    }
    return *nearest;
}

void TImageList::Load(const TPictureStrip& strip) {
    const UniqueBitmap colour = LoadBitmapResource(strip.colourResource);
    UniqueBitmap mask;
    if (strip.maskResource) mask = LoadBitmapResource(strip.maskResource);
    if (ImageList_Add(handle_.get(), colour.get(), mask.get()) < 0) throw EOutOfResources(L"Error adding pictures");
    size_ = strip.size;
}

int TImageList::Count() const { return ImageList_GetImageCount(handle_.get()); }
