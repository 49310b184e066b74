// PNG writing and reading with libpng, in memory.
#include "Png.h"

#include <png.h>

#include <cstring>
#include <string>

namespace tools {

namespace {

// libpng does not allow an error handler to return, so this one leaves by throwing, and callers
// see a PngError.
[[noreturn]] void failed(png_structp, png_const_charp message) { throw PngError(std::string("libpng: ") + message); }
// Without a handler of its own, libpng would print warnings to stderr.
void warned(png_structp, png_const_charp) {}

// libpng hands over the file in pieces; the I/O pointer is the buffer registered in the Writer
// constructor, and appending keeps the pieces in order.
void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// A null flush function would make libpng use its default, which expects a FILE, so an empty one
// is given.
void flushNothing(png_structp) {}

// One libpng writer: rows are given from the top, `bytesPerRow` each.
class Writer {
public:
    Writer() {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, warned);
        if (!png_) throw PngError("libpng: out of memory");
        info_ = png_create_info_struct(png_);
        if (!info_) {
            // The destructor does not run when a constructor throws, so the first structure is
            // released here.
            png_destroy_write_struct(&png_, nullptr);
            throw PngError("libpng: out of memory");
        }
        png_set_write_fn(png_, &out_, append, flushNothing);
        // Measured on the picture strips: no filter gives the smallest palette images, and the best
        // compression level is worth its time for files that are written once and committed.
        png_set_compression_level(png_, 9);
    }
    ~Writer() { png_destroy_write_struct(&png_, &info_); }
    // A copy would destroy the same libpng structures twice, and libpng holds the address of this
    // object's out_.
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

    // The header, and the palette if there is one, must be set before this call, because
    // png_write_info writes them out. The buffer is moved to the caller, so a Writer serves for
    // one file.
    Bytes write(const std::uint8_t* pixels, std::size_t bytesPerRow, int height, int filters) {
        png_set_filter(png_, PNG_FILTER_TYPE_BASE, filters);
        png_write_info(png_, info_);
        for (int y = 0; y < height; ++y)
            png_write_row(png_, const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * bytesPerRow));
        png_write_end(png_, nullptr);
        return std::move(out_);
    }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    Bytes out_;
};

void checkSize(int width, int height, std::size_t bytesPerPixel, std::size_t given) {
    if (width <= 0 || height <= 0) throw PngError("a PNG needs at least one pixel");
    // The cast comes first so that the whole product is worked out in size_t and not in int. A 10
    // x 2 picture of 3 bytes a pixel must bring exactly 60 bytes.
    if (given != static_cast<std::size_t>(width) * height * bytesPerPixel)
        throw PngError("the pixels do not fill " + std::to_string(width) + " x " + std::to_string(height));
}

}  // namespace

Bytes pngFile(int width, int height, int channels, const Bytes& pixels) {
    if (channels != 3 && channels != 4) throw PngError("a PNG of 3 or 4 channels only");
    checkSize(width, height, channels, pixels.size());
    Writer w;
    png_set_IHDR(w.png(), w.info(), width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // Full-colour pictures (the contact sheet, the help page's pictures, the icon) are smaller with
    // the filter chosen row by row.
    return w.write(pixels.data(), static_cast<std::size_t>(width) * channels, height, PNG_ALL_FILTERS);
}

// Sizes, palette and indices are checked before a Writer exists, so a bad picture is reported in
// this tool's words and not libpng's.
Bytes pngFile(const PaletteImage& image) {
    checkSize(image.width, image.height, 1, image.indices.size());
    if (image.palette.empty() || image.palette.size() > 256) throw PngError("a palette of 1 to 256 colours only");
    if (image.transparentEntries < 0 || image.transparentEntries > static_cast<int>(image.palette.size()))
        throw PngError("more transparent entries than colours");
    for (std::uint8_t index : image.indices)
        if (index >= image.palette.size()) throw PngError("a pixel names a colour the palette does not have");
    Writer w;
    png_set_IHDR(w.png(), w.info(), image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    std::vector<png_color> palette;
    for (const auto& [r, g, b] : image.palette) palette.push_back({r, g, b});
    png_set_PLTE(w.png(), w.info(), palette.data(), static_cast<int>(palette.size()));
    // tRNS holds one alpha byte for each leading entry, and entries past its end are opaque. With
    // 2 transparent entries of 16, two zero bytes are written and the other 14 colours stay solid.
    if (image.transparentEntries) {
        const std::vector<png_byte> alpha(image.transparentEntries, 0);
        png_set_tRNS(w.png(), w.info(), alpha.data(), image.transparentEntries, nullptr);
    }
    return w.write(image.indices.data(), image.width, image.height, PNG_FILTER_NONE);
}

RgbaImage readPng(const Bytes& file) {
    png_image image;
    // The simplified libpng API needs the structure cleared and its version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        throw PngError(std::string("not a PNG libpng can read: ") + image.message);
    // The format must be chosen between the two read calls: PNG_IMAGE_SIZE depends on it, giving
    // 80 bytes for 10 x 2 pixels, and the second call converts to it.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // The zero row stride means rows packed without gaps, from the top.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        const std::string message = image.message;
        png_image_free(&image);
        throw PngError("cannot decode the PNG: " + message);
    }
    return out;
}

}  // namespace tools
