// Our PNG reader against libpng's writer: palette strips of every size the program ships and truecolour strips,
// every row filter, every compression level; and images it must refuse, each with its reason, without reading past
// their end.
#include "PalettePng.h"
#include "libpng_strip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <span>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A strip of `count` pictures of `size` pixels: a face on each (index 0 around it), shaded in bands of colours.
png::PaletteImage Strip(int size, int count, int colours, unsigned seed) {
    // The seed is the one source of chance, and the draws below come in a fixed order, so the same
    // arguments give the same strip on each run and a failing size can be repeated.
    std::mt19937 random(seed);
    png::PaletteImage image;
    image.width = size * count;
    image.height = size;
    // A colour may be drawn twice without harm, since the pixels are compared as indices. The
    // values in braces are evaluated left to right, which keeps the three draws of a colour in
    // order.
    for (int i = 0; i < colours; ++i)
        image.palette.push_back({static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                                 static_cast<std::uint8_t>(random())});
    // Sized beforehand because the loop writes by position, row after row across the whole strip,
    // not picture by picture.
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Offsets from the picture's centre, doubled so that a centre between two pixels still
            // gives whole numbers: at size 20 the columns 0 to 19 become -19 to 19 in steps of 2.
            const int cx = x % size * 2 - size + 1, cy = y * 2 - size + 1;
            // Both sides are doubled, so this compares with a radius of half the size. At size 20
            // a corner gives 361 + 361 = 722, not below 400, and stays background; at size 1 the
            // lone pixel gives 0 < 1 and belongs to the face.
            const bool inside = cx * cx + cy * cy < size * size;
            // Seven bands down the picture, shifted by one from each picture to the next, with
            // about one pixel in 16 pushed into the following band. The remainder is taken by
            // `colours - 1`, so a strip needs at least two colours; with one this would divide by
            // zero.
            const int band = (x / size + y * 7 / size + (random() % 16 == 0)) % (colours - 1);
            // Adding 1 keeps the face off index 0, which is left to the background, and the
            // remainder above keeps the index at `colours - 1` or less, inside the palette.
            image.pixels[static_cast<std::size_t>(y) * image.width + x] = inside ? static_cast<std::uint8_t>(1 + band) : 0;
        }
    return image;
}

// An opaque strip of `count` pictures of `size` pixels, of more colours than a palette holds: smooth shading with
// some noise, every byte value from 0 to 255.
png::TruecolourImage TruecolourStrip(int size, int count, unsigned seed) {
    std::mt19937 random(seed);
    png::TruecolourImage image;
    image.width = size * count;
    image.height = size;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // About one pixel in eight gets noise, of 0 to 63. The second draw happens only for
            // those pixels, so changing the condition changes the rest of the strip too.
            const int noise = random() % 8 == 0 ? static_cast<int>(random() % 64) : 0;
            // The shading alone stays within 0 to 255, but the noise can carry it over, and the
            // cast then wraps it: 250 + 20 = 270 is stored as 14. The first and third bytes share
            // one noise value; the second has none.
            image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(x * 255 / image.width + noise),
                                                     static_cast<std::uint8_t>(y * 255 / size),
                                                     static_cast<std::uint8_t>(255 - (x % size) * 255 / size + noise)});
        }
    return image;
}

// The filter type of each row, read from the decompressed data (`width` in bytes).
std::vector<int> RowFilters(const Bytes& pngBytes, int width, int height) {
    // A stream may be spread over several IDAT chunks that only make sense joined, so their data
    // is gathered here before it is decompressed.
    Bytes compressed;
    // Starts behind the 8 bytes of the signature. A chunk takes 12 bytes besides its data: 4 for
    // the length, 4 for the type and 4 for the CRC, which is not looked at here.
    for (std::size_t at = 8; at + 12 <= pngBytes.size();) {
        // The length is stored with its high byte first. The first byte is widened to unsigned
        // before the shift, since 0x80 or more shifted by 24 would not fit an int. The length is
        // used as it stands, so the bytes must be a whole, well-formed PNG such as libpng writes.
        const std::uint32_t length = std::uint32_t(pngBytes[at]) << 24 | pngBytes[at + 1] << 16 | pngBytes[at + 2] << 8 | pngBytes[at + 3];
        if (std::string(pngBytes.begin() + at + 4, pngBytes.begin() + at + 8) == "IDAT")
            compressed.insert(compressed.end(), pngBytes.begin() + at + 8, pngBytes.begin() + at + 8 + length);
        at += 12 + length;
    }
    // Each row is one filter byte followed by its pixel bytes, hence `width + 1`. A truecolour
    // caller must pass three times the pixel width; with the pixel width the buffer would be too
    // small and `uncompress` would report an error.
    Bytes rows(static_cast<std::size_t>(width + 1) * height);
    uLongf size = rows.size();
    EXPECT_EQ(uncompress(rows.data(), &size, compressed.data(), compressed.size()), Z_OK);
    std::vector<int> filters;
    // Takes the first byte of each row. In a palette strip 1104 pixels wide these lie at 0, 1105,
    // 2210 and so on.
    for (int y = 0; y < height; ++y) filters.push_back(rows[static_cast<std::size_t>(y) * (width + 1)]);
    return filters;
}

// The pixels are compared inside EXPECT_TRUE so that a mismatch prints one short sentence;
// EXPECT_EQ would print the contents of both vectors. The checks are not fatal, so a wrong size
// and wrong pixels are both reported.
void ExpectSameImage(const png::TruecolourImage& read, const png::TruecolourImage& written) {
    EXPECT_EQ(read.width, written.width);
    EXPECT_EQ(read.height, written.height);
    EXPECT_TRUE(read.pixels == written.pixels) << "the pixels differ";
}

// The palettes must agree in length and order as well as in colours, because equal indices mean
// the same picture only under the same palette.
void ExpectSameImage(const png::PaletteImage& read, const png::PaletteImage& written) {
    EXPECT_EQ(read.width, written.width);
    EXPECT_EQ(read.height, written.height);
    EXPECT_TRUE(read.palette == written.palette) << "the palette differs";
    EXPECT_TRUE(read.pixels == written.pixels) << "the pixels differ";
}

// Level 0 makes zlib store the data uncompressed, while the others compress it with rising effort,
// so the reader's inflater meets different kinds of blocks. Size 1 gives a strip of a single row,
// which has no row above it to filter against.
TEST(PalettePng, ReadsWhatLibpngWritesAtEveryStripSizeAndLevel) {
    for (const int size : {1, 16, 20, 24, 28, 32, 36, 40, 48, 56, 64, 72, 80})
        for (const int level : {0, 1, 6, 9}) {
            SCOPED_TRACE(testing::Message() << size << " px, level " << level);
            // Seeding with the size gives each size its own palette and noise, while the four
            // levels of one size compress the same strip.
            const png::PaletteImage strip = Strip(size, 23, 70, static_cast<unsigned>(size));
            ExpectSameImage(png::ReadPalettePng(libpng::Write(strip, {PNG_ALL_FILTERS, level, true})), strip);
        }
}

// A correct round trip alone would not show that a given filter was used, as libpng picks the
// filters when it writes. So the filter bytes are read back from the written file first, and only
// then is the image handed to the reader.
TEST(PalettePng, UndoesEachRowFilter) {
    const struct {
        // `filters` is the libpng mask asked for, `type` the filter byte expected in the rows; -1
        // stands for a mixture, where no single type can be expected.
        int filters, type;
        const char* name;
    } cases[] = {{PNG_FILTER_NONE, 0, "none"},   {PNG_FILTER_SUB, 1, "sub"},    {PNG_FILTER_UP, 2, "up"},
                 {PNG_FILTER_AVG, 3, "average"}, {PNG_FILTER_PAETH, 4, "Paeth"}, {PNG_ALL_FILTERS, -1, "mixed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Colours at both ends of the byte, so that the filters' sums wrap around.
        png::PaletteImage strip = Strip(48, 23, 256, 99);
        const Bytes bytes = libpng::Write(strip, {c.filters, 9, true});
        // One byte a pixel, so the width in pixels is also the row's width in bytes.
        const std::vector<int> filters = RowFilters(bytes, strip.width, strip.height);
        if (c.type >= 0) {
            // libpng may leave the first row unfiltered where its filter needs a row above.
            for (std::size_t y = 1; y < filters.size(); ++y) ASSERT_EQ(filters[y], c.type) << "row " << y;
        } else {
            // Guards the mixed case: if libpng settled on one filter for the whole strip, the
            // switch from one type to another between rows would go untested.
            EXPECT_GT(std::set<int>(filters.begin(), filters.end()).size(), 1u) << "libpng chose one filter only";
        }
        ExpectSameImage(png::ReadPalettePng(bytes), strip);

        // Three bytes a pixel: each byte is filtered against the same byte of the pixel before.
        const png::TruecolourImage opaque = TruecolourStrip(32, 23, 7);
        const Bytes truecolour = libpng::Write(opaque, {c.filters, 9, false});
        // Three bytes a pixel: 32 * 23 pixels make rows of 2208 bytes, plus the filter byte that
        // `RowFilters` adds itself.
        const std::vector<int> truecolourFilters = RowFilters(truecolour, opaque.width * 3, opaque.height);
        if (c.type >= 0) {
            // Row 0 is left out for the same reason as in the palette strip. The mixed case makes
            // no demand on the filters here and checks just the pixels.
            for (std::size_t y = 1; y < truecolourFilters.size(); ++y) ASSERT_EQ(truecolourFilters[y], c.type) << "row " << y;
        }
        ExpectSameImage(png::ReadTruecolourPng(truecolour), opaque);
    }
}

TEST(TruecolourPng, ReadsWhatLibpngWritesAtEveryLevel) {
    for (const int size : {1, 32})
        for (const int level : {0, 1, 6, 9}) {
            SCOPED_TRACE(testing::Message() << size << " px, level " << level);
            // The seed takes in the level as well, so here each combination of size and level
            // reads different noise.
            const png::TruecolourImage strip = TruecolourStrip(size, 23, static_cast<unsigned>(size + level));
            ExpectSameImage(png::ReadTruecolourPng(libpng::Write(strip, {PNG_ALL_FILTERS, level, false})), strip);
        }
}

// PNG images made chunk by chunk, for what libpng would never write.
struct Chunk {
    // Four letters by the PNG format. `Assemble` writes them unchecked and derives the length and
    // the CRC itself, so a test states just the type and the data.
    std::string type;
    Bytes data;
};

// Writes the chunks in the order given and checks nothing about them: a missing, repeated or
// misplaced chunk comes out exactly as the test asks, with a correct length and, unless `validCrc`
// is false, a correct CRC.
Bytes Assemble(const std::vector<Chunk>& chunks, bool validCrc = true) {
    Bytes out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const Chunk& chunk : chunks) {
        // The length counts the data alone, not the type or the CRC: IEND, which is empty, has
        // length 0 and still takes 12 bytes.
        const auto length = static_cast<std::uint32_t>(chunk.data.size());
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(length >> shift));
        // Type and data are put together because the CRC covers both, but not the length in front
        // of them.
        Bytes typeAndData(chunk.type.begin(), chunk.type.end());
        typeAndData.insert(typeAndData.end(), chunk.data.begin(), chunk.data.end());
        out.insert(out.end(), typeAndData.begin(), typeAndData.end());
        std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, typeAndData.data(), static_cast<uInt>(typeAndData.size())));
        // One flipped bit is enough to make a CRC wrong. It spoils each chunk of the image, so a
        // reader that checks them in order refuses the first, IHDR, which is the chunk the test's
        // message names.
        if (!validCrc) crc ^= 1;
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(crc >> shift));
    }
    return out;
}

// The defaults describe what the palette reader accepts: 8 bits, colour type 3, not interlaced.
// Truecolour tests pass 8 and 2.
Chunk Header(std::uint32_t width, std::uint32_t height, std::uint8_t depth = 8, std::uint8_t colourType = 3,
             std::uint8_t interlace = 0) {
    Bytes data;
    for (const std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<std::uint8_t>(value >> shift));
    // After the two sizes, bytes 0 to 7, these land at 8 to 12: depth, colour type, compression
    // method, filter method, interlace. The tests change the methods by their positions 10 and 11,
    // so the order here must hold.
    data.insert(data.end(), {depth, colourType, 0, 0, interlace});
    return {"IHDR", data};
}

// The rows must already carry their filter bytes. Neither their number nor their length is
// compared with any header, which lets a test pair a header with too few or too many rows.
Chunk Pixels(const Bytes& filteredRows) {
    // `compressBound` gives the most that zlib can need for this input, so the buffer is large
    // enough, and the resize below cuts it to the bytes really written.
    Bytes compressed(compressBound(filteredRows.size()));
    uLongf size = compressed.size();
    compress2(compressed.data(), &size, filteredRows.data(), filteredRows.size(), 9);
    compressed.resize(size);
    return {"IDAT", compressed};
}

// A 3 x 2 image: filter byte, then three indices, per row; the second row by the "sub" filter, its sum wrapping round.
const Bytes kRows{0, 0, 1, 2, 1, 2, 254, 1};
// Three colours, so index 2 is the last valid one and an index of 3 is already past the end.
const Chunk kPalette{"PLTE", {0, 0, 0, 255, 255, 0, 10, 20, 30}};
// One entry, for index 0. By the PNG standard, colours without an entry are opaque, so indices 1
// and 2 need none.
const Chunk kTransparency{"tRNS", {0}};
const Chunk kEnd{"IEND", {}};

TEST(PalettePng, ReadsAMinimalImageAndSkipsAncillaryChunks) {
    // The lower-case first letter marks a chunk as ancillary, one that a reader may skip. It is
    // placed both before the palette and after the pixels, so skipping must work on either side of
    // them.
    const Chunk text{"tEXt", {'a', 0, 'b'}};
    const png::PaletteImage image = png::ReadPalettePng(
        Assemble({Header(3, 2), text, kPalette, kTransparency, Pixels(kRows), text, kEnd}));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    // The second row, undone by hand: 2 has nothing to its left and stays 2, then 2 + 254 = 256
    // wraps to 0, then 0 + 1 = 1.
    EXPECT_EQ(image.pixels, (Bytes{0, 1, 2, 2, 0, 1}));
    // Fatal on purpose: with a shorter palette the next line would index past its end.
    ASSERT_EQ(image.palette.size(), 3u);
    EXPECT_TRUE(image.palette[2] == (png::Rgb{10, 20, 30}));
    EXPECT_EQ(image.At(1, 1), png::PaletteImage::kTransparentIndex)
        << "the index that the transparency makes transparent";
}

// Nearly every case changes one thing in an image that is otherwise complete, and the exact
// message shows which check refused it. Where a case breaks more than one rule, the message also
// fixes which check comes first: the oversized headers keep the small pixel data, yet must be
// refused for their size.
TEST(PalettePng, RefusesEveryImageOutsideItsKindWithTheReason) {
    const Chunk header = Header(3, 2);
    const Chunk pixels = Pixels(kRows);
    const Bytes whole = Assemble({header, kPalette, kTransparency, pixels, kEnd});
    // Altered copies of the good header. `Assemble` computes their CRCs afresh, so they pass the
    // CRC check and reach the check of the header's contents.
    Chunk longHeader = header;
    longHeader.data.push_back(0);
    Chunk compressionMethod1 = header, filterMethod1 = header;
    compressionMethod1.data[10] = 1;
    filterMethod1.data[11] = 1;
    // Each message once: a check switched off must make its case fail (tests/mutation.py switches each off in turn,
    // and each part of its condition, and moves each of its limits by one).
    const struct {
        const char* fault;
        // The size cases sit around 2^24 pixels: 4096 x 4096 is exactly that and gets as far as
        // its missing pixel data, while 2^24 + 1 columns in one row is refused. 2^20 x 2^20 is
        // 2^40, which in 32 bits would wrap to 0, so it also catches a product computed too
        // narrowly. The chunk "longer than the file" is IHDR cut after its 13 data bytes, before
        // its CRC.
        Bytes bytes;
        std::string reason;
        // Read only the first `length` bytes, a shorter view of the same memory: a read past its end meets the bytes
        // that follow, where a sanitizer would see nothing.
        std::size_t length = SIZE_MAX;
    } cases[] = {
        {"no signature", Bytes{'P', 'N', 'G'}, "not a PNG image: the signature is missing"},
        {"sixteen bytes of another format", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0},
         "not a PNG image: the signature is missing"},
        {"seven bytes of the signature, the eighth beyond the end", whole, "not a PNG image: the signature is missing", 7},
        {"the signature and nothing else", Bytes(whole.begin(), whole.begin() + 8), "the PNG image ends before its IEND chunk"},
        {"a broken CRC", Assemble({header, kPalette, kTransparency, pixels, kEnd}, false), "the PNG chunk IHDR fails its CRC"},
        {"a chunk longer than the file", Bytes(whole.begin(), whole.begin() + 8 + 8 + 13), "a PNG chunk runs past the end of the image"},
        {"no IEND", Assemble({header, kPalette, kTransparency, pixels}), "the PNG image ends before its IEND chunk"},
        {"IHDR not first", Assemble({kPalette, header, kTransparency, pixels, kEnd}), "the PNG image does not start with its IHDR chunk"},
        {"an IHDR of 14 bytes", Assemble({longHeader, kPalette, kTransparency, pixels, kEnd}), "the PNG IHDR chunk has the wrong length"},
        {"no columns", Assemble({Header(0, 2), kPalette, kTransparency, pixels, kEnd}), "the PNG image has no pixels"},
        {"no rows", Assemble({Header(3, 0), kPalette, kTransparency, pixels, kEnd}), "the PNG image has no pixels"},
        {"too wide", Assemble({Header((1u << 24) + 1, 1), kPalette, kTransparency, pixels, kEnd}), "the PNG image is too large"},
        {"too large", Assemble({Header(1u << 20, 1u << 20), kPalette, kTransparency, pixels, kEnd}), "the PNG image is too large"},
        {"the most pixels there may be", Assemble({Header(1u << 12, 1u << 12), kPalette, kTransparency, pixels, kEnd}),
         "the PNG image's pixel data ends early"},
        {"true colour", Assemble({Header(3, 2, 8, 2), kPalette, kTransparency, pixels, kEnd}),
         "the PNG image is not of 8-bit palette colours (bit depth 8, colour type 2)"},
        {"bit depth 4", Assemble({Header(3, 2, 4, 3), kPalette, kTransparency, pixels, kEnd}),
         "the PNG image is not of 8-bit palette colours (bit depth 4, colour type 3)"},
        {"compression method 1", Assemble({compressionMethod1, kPalette, kTransparency, pixels, kEnd}),
         "the PNG image names an unknown compression or filter method"},
        {"filter method 1", Assemble({filterMethod1, kPalette, kTransparency, pixels, kEnd}),
         "the PNG image names an unknown compression or filter method"},
        {"interlaced", Assemble({Header(3, 2, 8, 3, 1), kPalette, kTransparency, pixels, kEnd}), "the PNG image is interlaced"},
        {"a second IHDR", Assemble({header, kPalette, kTransparency, header, pixels, kEnd}), "the PNG image has a second IHDR chunk"},
        {"no palette", Assemble({header, pixels, kEnd}), "the PNG image has no palette before its pixels"},
        {"two palettes", Assemble({header, kPalette, kPalette, kTransparency, pixels, kEnd}), "the PNG image has two palettes"},
        {"a palette of 2.5 colours", Assemble({header, {"PLTE", {1, 2, 3, 4, 5, 6, 7}}, kTransparency, pixels, kEnd}),
         "the PNG palette has the wrong length"},
        {"an empty palette", Assemble({header, {"PLTE", {}}, kTransparency, pixels, kEnd}), "the PNG palette has the wrong length"},
        {"a palette of 257 colours", Assemble({header, {"PLTE", Bytes(3 * 257, 9)}, kTransparency, pixels, kEnd}),
         "the PNG palette has the wrong length"},
        {"transparency before the palette", Assemble({header, kTransparency, kPalette, pixels, kEnd}),
         "the PNG transparency comes before the palette"},
        {"no transparency", Assemble({header, kPalette, pixels, kEnd}), "the PNG image has no transparent palette index"},
        {"index 0 opaque", Assemble({header, kPalette, {"tRNS", {255}}, pixels, kEnd}),
         "palette index 0 of the PNG image is not fully transparent"},
        {"index 2 half transparent", Assemble({header, kPalette, {"tRNS", {0, 255, 128}}, pixels, kEnd}),
         "palette index 2 of the PNG image is partly transparent"},
        {"index 1 half transparent", Assemble({header, kPalette, {"tRNS", {0, 128}}, pixels, kEnd}),
         "palette index 1 of the PNG image is partly transparent"},
        {"an empty transparency", Assemble({header, kPalette, {"tRNS", {}}, pixels, kEnd}),
         "the PNG transparency chunk has the wrong length"},
        {"transparency for 4 of 3 colours", Assemble({header, kPalette, {"tRNS", {0, 255, 255, 255}}, pixels, kEnd}),
         "the PNG transparency chunk has the wrong length"},
        {"a second transparency", Assemble({header, kPalette, kTransparency, kTransparency, pixels, kEnd}),
         "the PNG image has two transparency chunks"},
        {"a palette after the pixels", Assemble({header, kPalette, kTransparency, pixels, kPalette, kEnd}),
         "the PNG PLTE chunk comes after the pixels"},
        {"transparency after the pixels", Assemble({header, kPalette, pixels, kTransparency, kEnd}),
         "the PNG tRNS chunk comes after the pixels"},
        {"IDAT chunks apart", Assemble({header, kPalette, kTransparency, pixels, {"tEXt", {'a', 0}}, pixels, kEnd}),
         "the PNG image's IDAT chunks are not consecutive"},
        {"an unknown critical chunk", Assemble({header, kPalette, kTransparency, {"ZZZZ", {}}, pixels, kEnd}),
         "the PNG image has the unknown critical chunk ZZZZ"},
        {"an unknown critical chunk, its first letter odd",
         Assemble({header, kPalette, kTransparency, {"CRIT", {}}, pixels, kEnd}),
         "the PNG image has the unknown critical chunk CRIT"},
        {"no IDAT", Assemble({header, kPalette, kTransparency, kEnd}), "the PNG image has no pixel data"},
        {"rows short of the height", Assemble({header, kPalette, kTransparency, Pixels({0, 0, 1, 2}), kEnd}),
         "the PNG image's pixel data ends early"},
        {"rows beyond the height", Assemble({header, kPalette, kTransparency, Pixels({0, 0, 1, 2, 0, 0, 1, 2, 0}), kEnd}),
         "the compressed data holds more than the image"},
        {"filter type 5", Assemble({header, kPalette, kTransparency, Pixels({0, 0, 1, 2, 5, 2, 0, 1}), kEnd}),
         "PNG row 1 has the unknown filter type 5"},
        {"an index past the palette", Assemble({header, kPalette, kTransparency, Pixels({0, 0, 1, 3, 0, 0, 0, 0}), kEnd}),
         "a PNG pixel uses a colour past the end of the palette"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        try {
            // `first` must not be asked for more than the span holds, so the default length,
            // SIZE_MAX, is brought down to the real size and gives the whole image.
            png::ReadPalettePng(std::span(c.bytes).first(std::min(c.length, c.bytes.size())));
            ADD_FAILURE() << "accepted, where it must be refused with: " << c.reason;
        } catch (const png::FormatError& error) {
            // The right side is a std::string, so the texts are compared and not the pointers, and
            // the whole message must match, numbers and chunk names included.
            EXPECT_EQ(error.what(), c.reason);
        }
    }
}

// A 2 x 2 truecolour image: the second row by the "sub" filter, each byte added to the same byte of the pixel
// before, wrapping round.
const Bytes kTruecolourRows{0, 1, 2, 3, 4, 5, 6, 1, 250, 251, 252, 10, 10, 10};

TEST(TruecolourPng, ReadsAMinimalImageAndSkipsAncillaryChunks) {
    const png::TruecolourImage image = png::ReadTruecolourPng(
        Assemble({Header(2, 2, 8, 2), {"tEXt", {'a', 0, 'b'}}, Pixels(kTruecolourRows), kEnd}));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    // In the second row the first pixel has no neighbour and stays 250, 251, 252; adding 10 to
    // each gives 260, 261 and 262, which wrap to 4, 5 and 6. Adding to the byte just before
    // instead would give other values.
    EXPECT_EQ(image.pixels, (Bytes{1, 2, 3, 4, 5, 6, 250, 251, 252, 4, 5, 6}));
    EXPECT_TRUE(image.At(1, 1) == (png::Rgb{4, 5, 6}));
}

// The last case gives 6 bytes where the header calls for 14, two rows of a filter byte and six
// pixel bytes; a reader that took one byte a pixel would find just what it needs and accept it.
TEST(TruecolourPng, RefusesEveryImageOutsideItsKindWithTheReason) {
    const Chunk header = Header(2, 2, 8, 2);
    const Chunk pixels = Pixels(kTruecolourRows);
    // Each message once (the checks both kinds share are held by the palette images' cases).
    const struct {
        const char* fault;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"palette colours", Assemble({Header(2, 2, 8, 3), kPalette, kTransparency, pixels, kEnd}),
         "the PNG image is not of 8-bit truecolour (bit depth 8, colour type 3)"},
        {"bit depth 16", Assemble({Header(2, 2, 16, 2), pixels, kEnd}),
         "the PNG image is not of 8-bit truecolour (bit depth 16, colour type 2)"},
        {"with alpha", Assemble({Header(2, 2, 8, 6), pixels, kEnd}),
         "the PNG image is not of 8-bit truecolour (bit depth 8, colour type 6)"},
        {"a suggested palette", Assemble({header, kPalette, pixels, kEnd}), "the truecolour PNG image has a PLTE chunk"},
        {"a transparent colour", Assemble({header, {"tRNS", {0, 1, 0, 2, 0, 3}}, pixels, kEnd}),
         "the truecolour PNG image has a tRNS chunk"},
        {"rows of one byte a pixel", Assemble({header, Pixels({0, 1, 2, 0, 3, 4}), kEnd}),
         "the PNG image's pixel data ends early"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        try {
            // The image returned does not matter, only whether the call throws. An exception of
            // another type is not caught here and fails the test.
            png::ReadTruecolourPng(c.bytes);
            ADD_FAILURE() << "accepted, where it must be refused with: " << c.reason;
        } catch (const png::FormatError& error) {
            EXPECT_EQ(error.what(), c.reason);
        }
    }
}

// Length 0 is an empty input, and the longest cut lacks just the last byte of IEND's CRC. A cut
// between two chunks leaves whole chunks behind and must still be refused, for want of IEND. Each
// length costs a copy and a read, so the time grows faster than the file; larger strips would be
// slow.
TEST(PalettePng, RefusesAStripCutShortAtEveryLength) {
    const Bytes bytes = libpng::Write(Strip(20, 23, 40, 5));
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // A copy of exactly that length, so that the sanitizer sees any read past its end.
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(png::ReadPalettePng(cut), png::FormatError) << "cut to " << length;
    }
    const Bytes truecolour = libpng::Write(TruecolourStrip(20, 23, 5));
    for (std::size_t length = 0; length < truecolour.size(); ++length) {
        const Bytes cut(truecolour.begin(), truecolour.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(png::ReadTruecolourPng(cut), png::FormatError) << "truecolour cut to " << length;
    }
}

// `Assemble` takes its CRCs from zlib, so this comparison ties the reader's own checksum to the
// one the other tests rely on. The empty text must give 0, and the run of 0xA5 covers long input
// with the high bit set.
TEST(PalettePng, AgreesWithZlibOnTheChunkChecksum) {
    for (const std::string& text : {std::string(), std::string("IEND"), std::string("IHDR0123456789ab"), std::string(1000, '\xA5')}) {
        const Bytes bytes(text.begin(), text.end());
        EXPECT_EQ(png::Crc32(bytes), crc32(0, bytes.data(), static_cast<uInt>(bytes.size()))) << text.size() << " bytes";
    }
}

}  // namespace
