// Palette and truecolour PNG images as libpng writes them, and palette ones as it reads them, to hold our own
// reader against.
#pragma once

#include "PalettePng.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace libpng {

using Bytes = std::vector<std::uint8_t>;

struct Options {
    int filters = PNG_ALL_FILTERS;  // PNG_FILTER_NONE ... PNG_FILTER_PAETH, or several
    int level = 9;
    bool transparency = true;       // index 0 transparent, the others opaque
};

// `describe` sets the header and the chunks before the pixels; `rows` are the stored rows, each `rowBytes` long.
template <typename Describe>
Bytes WriteRows(const std::uint8_t* rows, std::size_t rowBytes, int height, const Options& options, Describe describe) {
    png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(write);
    Bytes out;
    if (setjmp(png_jmpbuf(write))) {
        png_destroy_write_struct(&write, &info);
        throw std::runtime_error("libpng could not write the image");
    }
    png_set_write_fn(
        write, &out,
        [](png_structp w, png_bytep data, png_size_t length) {
            auto& bytes = *static_cast<Bytes*>(png_get_io_ptr(w));
            bytes.insert(bytes.end(), data, data + length);
        },
        nullptr);
    describe(write, info);
    png_set_filter(write, PNG_FILTER_TYPE_BASE, options.filters);
    png_set_compression_level(write, options.level);
    png_write_info(write, info);
    for (int y = 0; y < height; ++y) png_write_row(write, const_cast<png_bytep>(rows + static_cast<std::size_t>(y) * rowBytes));
    png_write_end(write, nullptr);
    png_destroy_write_struct(&write, &info);
    return out;
}

inline Bytes Write(const png::PaletteImage& image, const Options& options = {}) {
    return WriteRows(image.pixels.data(), static_cast<std::size_t>(image.width), image.height, options,
                     [&](png_structp write, png_infop info) {
                         png_set_IHDR(write, info, static_cast<png_uint_32>(image.width),
                                      static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
                                      PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
                         std::vector<png_color> palette;
                         for (const png::Rgb& colour : image.palette) palette.push_back({colour.red, colour.green, colour.blue});
                         png_set_PLTE(write, info, palette.data(), static_cast<int>(palette.size()));
                         png_byte transparent = 0;  // libpng keeps a copy
                         if (options.transparency) png_set_tRNS(write, info, &transparent, 1, nullptr);
                     });
}

// 24-bit truecolour (`options.transparency` is not used: such an image has no transparent colour).
inline Bytes Write(const png::TruecolourImage& image, const Options& options = {}) {
    return WriteRows(image.pixels.data(), static_cast<std::size_t>(image.width) * 3, image.height, options,
                     [&](png_structp write, png_infop info) {
                         png_set_IHDR(write, info, static_cast<png_uint_32>(image.width),
                                      static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB,
                                      PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
                     });
}

// The palette indices (or, for PNG_COLOR_TYPE_RGB, the red, green and blue of each pixel) libpng reads, or false where
// libpng refuses the bytes or they are of another colour type.
inline bool Read(const Bytes& bytes, int& width, int& height, Bytes& pixels, int colourType = PNG_COLOR_TYPE_PALETTE) {
    struct Source {
        const Bytes* bytes;
        std::size_t next;
    } source{&bytes, 0};
    png_structp read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr,
                                              [](png_structp, png_const_charp) {});
    png_infop info = png_create_info_struct(read);
    if (setjmp(png_jmpbuf(read))) {
        png_destroy_read_struct(&read, &info, nullptr);
        return false;
    }
    png_set_read_fn(read, &source, [](png_structp r, png_bytep data, png_size_t length) {
        auto& from = *static_cast<Source*>(png_get_io_ptr(r));
        if (from.bytes->size() - from.next < length) png_error(r, "ends early");
        std::copy_n(from.bytes->data() + from.next, length, data);
        from.next += length;
    });
    png_read_info(read, info);
    if (png_get_color_type(read, info) != colourType || png_get_bit_depth(read, info) != 8) {
        png_destroy_read_struct(&read, &info, nullptr);
        return false;
    }
    width = static_cast<int>(png_get_image_width(read, info));
    height = static_cast<int>(png_get_image_height(read, info));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (colourType == PNG_COLOR_TYPE_RGB ? 3 : 1);
    pixels.assign(rowBytes * height, 0);
    for (int y = 0; y < height; ++y) png_read_row(read, &pixels[y * rowBytes], nullptr);
    png_read_end(read, nullptr);
    png_destroy_read_struct(&read, &info, nullptr);
    return true;
}

}  // namespace libpng
