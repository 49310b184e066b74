// A list of equally sized pictures, loaded from the program's bitmap resources.
#include "ImageList.h"

#include "Application.h"

namespace {

UniqueBitmap LoadBitmapResource(const wchar_t* name) {
    UniqueBitmap bitmap(static_cast<HBITMAP>(
        LoadImageW(Application->Instance(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bitmap) throw EOutOfResources(L"Error loading bitmap resource");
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
