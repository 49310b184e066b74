// A list of equally sized pictures, loaded from the program's bitmap resources.
#pragma once

#include "Classes.h"
#include "Handles.h"

class TImageList : public TComponent {
public:
    // masked: each picture has a transparency mask (set bits are transparent).
    TImageList(int width, int height, bool masked);

    // Appends the pictures of a strip bitmap resource, left to right; `maskResource` is its
    // 1-bit transparency mask, or null for opaque pictures.
    void AddStrip(const wchar_t* colourResource, const wchar_t* maskResource);

    HIMAGELIST Handle() const { return handle_.get(); }
    int Count() const;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_;
    int height_;
    UniqueImageList handle_;
};
