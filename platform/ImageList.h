// A list of equally sized pictures, loaded from the program's bitmap resources. The pictures may be
// drawn at several sizes; the list holds the size nearest to what its DPI asks for.
#pragma once

#include "Classes.h"
#include "Dpi.h"
#include "Handles.h"

#include <vector>

// One drawn size of a picture set: a strip bitmap resource, pictures left to right, and its 1-bit
// transparency mask (set bits are transparent), or null for opaque pictures.
struct TPictureStrip {
    int size;
    const wchar_t* colourResource;
    const wchar_t* maskResource;
};

class TImageList : public TComponent {
public:
    // `designSize`: the pictures' size at 96 DPI. `strips`: every size they are drawn at.
    TImageList(int designSize, bool masked, std::vector<TPictureStrip> strips, TDpi dpi = TDpi());

    // Holds the drawn size nearest to the design size at this DPI (the handle stays the same).
    void ChangeDpi(TDpi dpi);

    HIMAGELIST Handle() const { return handle_.get(); }
    int Count() const;
    int Width() const { return size_; }
    int Height() const { return size_; }

private:
    const TPictureStrip& NearestStrip(TDpi dpi) const;
    void Load(const TPictureStrip& strip);

    int designSize_;
    std::vector<TPictureStrip> strips_;
    int size_ = 0;
    UniqueImageList handle_;
};
