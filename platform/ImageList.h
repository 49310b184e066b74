// A list of equally sized pictures, loaded from a module's resources. The pictures may be drawn at several
// sizes; the list holds the one its DPI shows.
#pragma once

#include "Classes.h"
#include "Dpi.h"
#include "Handles.h"

#include <functional>
#include <memory>

// One drawn size of a picture set: a strip of pictures left to right, either two bitmap resources (colours, and a
// 1-bit transparency mask whose set bits are transparent, or no mask for opaque pictures) or one PNG strip
// (an RCDATA resource: for a masked list, of palette colours whose index 0 is transparent; else opaque truecolour).
struct TPictureStrip {
    int size;
    const wchar_t* colourResource;
    const wchar_t* maskResource;
    const wchar_t* pngResource = nullptr;
};

// Which drawn size a DPI shows.
using TStripForDpi = std::function<TPictureStrip(TDpi)>;

class TImageList : public TComponent {
public:
    // The pictures are among the resources of `module`.
    TImageList(HMODULE module, bool masked, TStripForDpi stripFor, TDpi dpi = TDpi());

    // Holds the drawn size for this DPI (the handle stays the same).
    void ChangeDpi(TDpi dpi);
    // The same pictures at the size drawn for `dpi`, this list unchanged: this list itself when it holds that size;
    // else a list of that size, made the first time it is asked for and kept until another size is asked for (a menu
    // on a monitor of another scaling asks for the same one while it is open, and again each time it opens).
    const TImageList& AtDpi(TDpi dpi);

    HIMAGELIST Handle() const { return handle_.get(); }
    int Count() const;
    int Width() const { return size_; }
    int Height() const { return size_; }

private:
    void Load(const TPictureStrip& strip);

    HMODULE module_;
    bool masked_;
    TStripForDpi stripFor_;
    int size_ = 0;
    UniqueImageList handle_;
    std::unique_ptr<TImageList> atOtherDpi_;
};
