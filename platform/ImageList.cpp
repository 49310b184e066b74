// A list of equally sized pictures, loaded from a module's resources at the size for a DPI.
#include "ImageList.h"

#include "Exceptions.h"
#include "StripBitmaps.h"
#include "SysUtils.h"

namespace {

// Loads the bitmap at its own size (0, 0) as a DIB section. Failure throws, so a caller never
// receives an empty owner.
UniqueBitmap LoadBitmapResource(HMODULE module, const wchar_t* name) {
    UniqueBitmap bitmap(static_cast<HBITMAP>(
        LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bitmap) throw EOutOfResources(L"Error loading bitmap resource");
    return bitmap;
}

}  // namespace

TImageList::TImageList(HMODULE module, bool masked, TStripForDpi stripFor, TDpi dpi)
    : module_(module), masked_(masked), stripFor_(std::move(stripFor)) {
    // Calls the member, because the parameter of nearly the same name has been moved from.
    const TPictureStrip strip = stripFor_(dpi);
    handle_.reset(ImageList_Create(strip.size, strip.size, ILC_COLOR24 | (masked ? ILC_MASK : 0), 0, 4));
    if (!handle_) throw EOutOfResources(L"Error creating image list");
    Load(strip);
}

// Two DPIs that choose the same drawn size share the loaded pictures, so such a change returns
// early.
void TImageList::ChangeDpi(TDpi dpi) {
    const TPictureStrip strip = stripFor_(dpi);
    if (strip.size == size_) return;
    // A new size empties the list; the pictures are then added at that size.
    if (!ImageList_SetIconSize(handle_.get(), strip.size, strip.size)) throw EOutOfResources(L"Error creating image list");
    // Until Load succeeds the size stays 0, so if it throws, a later call does not take the early
    // return.
    size_ = 0;
    Load(strip);
    if (atOtherDpi_ && atOtherDpi_->Width() == size_) atOtherDpi_.reset();  // no longer another size
}

// The reference to a second list lasts only until another size replaces it or ChangeDpi brings
// this list to that size.
const TImageList& TImageList::AtDpi(TDpi dpi) {
    const int size = stripFor_(dpi).size;
    if (size == size_) return *this;
    if (!atOtherDpi_ || atOtherDpi_->Width() != size)
        atOtherDpi_ = std::make_unique<TImageList>(module_, masked_, stripFor_, dpi);
    return *atOtherDpi_;
}

// Adds to the image list without emptying it; the caller has already set its picture size to
// strip.size.
void TImageList::Load(const TPictureStrip& strip) {
    UniqueBitmap colour, mask;
    if (strip.pngResource) {
        TStripBitmaps bitmaps = LoadPngStrip(module_, strip.pngResource, masked_);
        // With size 16, a strip 96 wide and 16 high holds six pictures; one 100 wide leaves 4 over
        // and is refused.
        if (bitmaps.height != strip.size || bitmaps.width % strip.size != 0)
            throw EReadError(std::wstring(L"Error loading pictures ") + strip.pngResource + L": not a strip of " +
                             IntToStr(strip.size) + L" px pictures");
        colour = std::move(bitmaps.colour);
        mask = std::move(bitmaps.mask);
    } else {
        colour = LoadBitmapResource(module_, strip.colourResource);
        if (strip.maskResource) mask = LoadBitmapResource(module_, strip.maskResource);
    }
    // The image list copies the pictures, so both bitmaps can be freed on return. An empty mask
    // passes null.
    if (ImageList_Add(handle_.get(), colour.get(), mask.get()) < 0) throw EOutOfResources(L"Error adding pictures");
    size_ = strip.size;
}

int TImageList::Count() const { return ImageList_GetImageCount(handle_.get()); }
