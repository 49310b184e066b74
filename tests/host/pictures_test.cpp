// Grinlet's committed pictures: they are what the generator paints, they have the layout the
// program's image lists and icon loading rely on (the PNG strips and icon images read back with
// libpng), every size is drawn at that size, and the pictures that must not change keep their bytes.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <stdexcept>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Catalogue.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// One picture for each catalogue entry, in every set.
constexpr int PictureCount = static_cast<int>(catalogue::Count);
// The pictures that were drawn before the sets were PNG strips: the hashes below hold these and only these, so a
// new emoticon's picture, which comes after them, leaves them as they are. Never changed: it is history.
constexpr int FormerPictures = 23;
// What a failed hash means: the hashes are never written again.
constexpr const char* KeptPixels =
    "a picture that must keep its pixels changed (tools/picturegen's drawing of it): these hashes are never written "
    "again, so undo the change to that drawing";
// What to do when the committed pictures are not the generator's output.
constexpr const char* WriteAgain =
    "run `build/host/tools/picturegen/picturegen .` in the source folder and commit the files it writes "
    "(docs/pictures.md)";

const fs::path Source = GRINLET_SOURCE_DIR;
const fs::path Resources = Source / "resources";

// Every size the small set is drawn at, one for each scaling step from 100 to 500 %.
constexpr int DrawnSizes[] = {16, 20, 24, 28, 32, 36, 40, 48, 56, 64, 72, 80};

// The 16 px set is a BMP and its mask; every larger size one PNG strip.
std::string stripFile(int size) { return "ImgList" + std::to_string(size) + ".png"; }

std::vector<std::string> generatedFiles() {
    std::vector<std::string> files{"resources/ImgList.bmp", "resources/ImgListMask.bmp", "resources/ImgListEmoji.png",
                                   "resources/Grinlet.ico", "docs/contact-sheet.png"};
    for (int size : DrawnSizes)
        if (size != 16) files.push_back("resources/" + stripFile(size));
    return files;
}

Bytes readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::uint64_t fnv1a(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3;
    return hash;
}

unsigned u16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
std::uint32_t u32(const Bytes& b, std::size_t at) { return u16(b, at) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16; }
int rowBytes(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

struct Rgb {
    int r, g, b;
    auto operator<=>(const Rgb&) const = default;
};

// A bottom-up BMP, or the bitmap of one icon image, read from its BITMAPINFOHEADER at `header`.
struct Bitmap {
    Bytes bytes;
    std::size_t header = 0, pixels = 0;
    int width = 0, height = 0, bitsPerPixel = 0, compression = 0, coloursUsed = 0;

    static Bitmap fromFile(const fs::path& path) {
        Bitmap b{readFile(path)};
        EXPECT_TRUE(b.bytes.size() >= 54 && b.bytes[0] == 'B' && b.bytes[1] == 'M') << path;
        b.read(14, u32(b.bytes, 10));
        return b;
    }
    void read(std::size_t at, std::size_t pixelsAt) {
        header = at;
        pixels = pixelsAt;
        width = static_cast<int>(u32(bytes, at + 4));
        height = static_cast<int>(u32(bytes, at + 8));
        bitsPerPixel = static_cast<int>(u16(bytes, at + 14));
        compression = static_cast<int>(u32(bytes, at + 16));
        coloursUsed = static_cast<int>(u32(bytes, at + 32));
    }
    Rgb paletteEntry(int index) const {
        const std::size_t at = header + 40 + 4 * static_cast<std::size_t>(index);
        return {bytes.at(at + 2), bytes.at(at + 1), bytes.at(at)};
    }
    std::size_t rowStart(int y, int rows) const {
        return pixels + static_cast<std::size_t>(rows - 1 - y) * rowBytes(width, bitsPerPixel);
    }
    Rgb colour(int x, int y) const {  // of a 24-bit or palettised bitmap
        if (bitsPerPixel <= 8) return paletteEntry(value(x, y, height));
        const std::size_t at = rowStart(y, height) + 3 * x;
        return {bytes.at(at + 2), bytes.at(at + 1), bytes.at(at)};
    }
    int value(int x, int y, int rows) const {  // a palette index or mask bit
        const int bit = x * bitsPerPixel;
        const int byte = bytes.at(rowStart(y, rows) + bit / 8);
        return (byte >> (8 - bitsPerPixel - bit % 8)) & ((1 << bitsPerPixel) - 1);
    }
};

bool isDark(Rgb c) { return c.r < 90 && c.g < 90 && c.b < 90; }

// ---------------------------------------------------------------------------------------------
// PNG files as libpng reads them, without any transformation

struct PngFile {
    std::vector<std::string> chunks;  // chunk types in file order, read from the bytes
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    std::vector<Rgb> palette;
    std::vector<int> paletteAlpha;  // the tRNS chunk's values
    std::vector<Bytes> rows;        // as stored: palette indices, or RGBA
};

[[noreturn]] void pngFailed(png_structp, png_const_charp message) { throw std::runtime_error(message); }

struct MemoryReader {
    const Bytes& bytes;
    std::size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (reader->at + length > reader->bytes.size()) png_error(png, "read past the end");
    std::copy_n(reader->bytes.begin() + static_cast<std::ptrdiff_t>(reader->at), length, out);
    reader->at += length;
}

std::uint32_t u32be(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b.at(at)) << 24 | b.at(at + 1) << 16 | b.at(at + 2) << 8 | b.at(at + 3);
}

PngFile readPng(const Bytes& bytes) {
    PngFile file;
    for (std::size_t at = 8; at + 8 <= bytes.size(); at += 12 + u32be(bytes, at))
        file.chunks.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                                 bytes.begin() + static_cast<std::ptrdiff_t>(at) + 8);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, nullptr);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{bytes};
    try {
        png_set_read_fn(png, &reader, readFromMemory);
        png_read_info(png, info);
        png_get_IHDR(png, info, &file.width, &file.height, &file.bitDepth, &file.colourType, &file.interlace, nullptr,
                     nullptr);
        png_colorp palette = nullptr;
        int colours = 0;
        if (png_get_PLTE(png, info, &palette, &colours))
            for (int i = 0; i < colours; ++i) file.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
        png_bytep alpha = nullptr;
        int alphas = 0;
        if (png_get_tRNS(png, info, &alpha, &alphas, nullptr))
            for (int i = 0; i < alphas; ++i) file.paletteAlpha.push_back(alpha[i]);
        file.rows.assign(file.height, Bytes(png_get_rowbytes(png, info)));
        std::vector<png_bytep> rows;
        for (Bytes& row : file.rows) rows.push_back(row.data());
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "libpng: " << error.what();
        file.rows.clear();
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return file;
}

bool isPng(const Bytes& bytes) {
    static const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() > 8 && std::equal(signature.begin(), signature.end(), bytes.begin());
}

struct Corner {
    int x, y;
};
std::vector<Corner> cornersOf(int size) { return {{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}; }

class Generator : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // A folder of this run's own: other clones' test runs on the machine write theirs beside it.
        output = fs::path(testing::TempDir()) / ("grinlet-picturegen-" + std::to_string(getpid()));
        fs::remove_all(output);
        const std::string command = std::string("\"") + GRINLET_PICTUREGEN + "\" \"" + output.string() + "\"";
        exitCode = std::system(command.c_str());
    }
    static void TearDownTestSuite() { fs::remove_all(output); }
    static inline fs::path output;
    static inline int exitCode = -1;
};

TEST_F(Generator, WritesExactlyTheCommittedFiles) {
    ASSERT_EQ(exitCode, 0);
    const std::vector<std::string> files = generatedFiles();
    std::set<std::string> written, expected(files.begin(), files.end());
    for (const auto& entry : fs::recursive_directory_iterator(output))
        if (entry.is_regular_file()) written.insert(entry.path().lexically_relative(output).generic_string());
    EXPECT_EQ(written, expected) << "picturegen writes other files than this test's list (generatedFiles)";
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        const Bytes committed = readFile(Source / name);
        EXPECT_FALSE(committed.empty()) << "not committed: " << WriteAgain;
        EXPECT_TRUE(readFile(output / name) == committed) << name << " differs from what picturegen writes: " << WriteAgain;
    }
}

TEST_F(Generator, RunningAgainWritesTheSameBytes) {
    ASSERT_EQ(exitCode, 0);
    const fs::path again = output.string() + "-again";
    ASSERT_EQ(std::system((std::string("\"") + GRINLET_PICTUREGEN + "\" \"" + again.string() + "\"").c_str()), 0);
    for (const std::string& name : generatedFiles())
        EXPECT_TRUE(readFile(output / name) == readFile(again / name)) << name;
    fs::remove_all(again);
}

// The stored bytes of a BMP's first `pictures` pictures of `size` pixels: of each row as the file stores it, the
// bytes of those pictures' columns. The file's header is the format's (SmallSets tests and the program read it).
Bytes storedPictureBytes(const std::string& file, int size, int pictures) {
    const Bytes bytes = readFile(Resources / file);
    const std::uint32_t offset = u32(bytes, 10);
    const int width = static_cast<int>(u32(bytes, 18)), bitsPerPixel = static_cast<int>(u16(bytes, 28));
    const std::size_t kept = static_cast<std::size_t>(pictures) * size * bitsPerPixel / 8;
    Bytes out;
    for (int row = 0; row < size; ++row) {
        const std::size_t at = offset + static_cast<std::size_t>(row) * rowBytes(width, bitsPerPixel);
        if (at + kept > bytes.size()) {
            ADD_FAILURE() << file << " ends within its row " << row;
            break;
        }
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at + kept));
    }
    return out;
}

// Other tools read the 16 px pictures, and at 100 % the program must look as it always has (the
// large set, as it was first drawn, keeps its pixels: LargeSet.KeepsThePicturesTheFormerBitmapHeld).
TEST(UnchangedSets, KeepTheirBytes) {
    const struct {
        const char* file;
        std::uint64_t hash;
    } files[] = {{"ImgList.bmp", 0x2a9d8be918b5117bu}, {"ImgListMask.bmp", 0xa1225d40cd732199u}};
    for (const auto& f : files) {
        const Bytes bytes = storedPictureBytes(f.file, 16, FormerPictures);
        EXPECT_EQ(fnv1a(bytes.data(), bytes.size()), f.hash) << f.file << ": " << KeptPixels;
    }
}

// ---------------------------------------------------------------------------------------------
// The picture sets

// A strip of pictures as a program shows them: each pixel's colour, or nothing where it is transparent.
struct Strip {
    int size = 0, width = 0;
    std::vector<std::optional<Rgb>> pixels;

    std::optional<Rgb> at(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * width + x); }
    // Everything that tells one picture from another.
    std::vector<std::optional<Rgb>> picture(int index) const {
        std::vector<std::optional<Rgb>> out;
        for (int y = 0; y < size; ++y)
            for (int x = index * size; x < (index + 1) * size; ++x) out.push_back(at(x, y));
        return out;
    }
};

// A 24-bit or 8-bit BMP strip, with its 1-bit mask when it has one (a set bit for a transparent pixel).
Strip bmpStrip(const std::string& file, const std::string& maskFile = "") {
    const Bitmap colours = Bitmap::fromFile(Resources / file);
    const std::optional<Bitmap> mask =
        maskFile.empty() ? std::nullopt : std::optional<Bitmap>(Bitmap::fromFile(Resources / maskFile));
    Strip strip{colours.height, colours.width, {}};
    for (int y = 0; y < colours.height; ++y)
        for (int x = 0; x < colours.width; ++x) {
            const bool clear = mask && mask->value(x, y, colours.height) == 1;
            strip.pixels.push_back(clear ? std::nullopt : std::optional<Rgb>(colours.colour(x, y)));
        }
    return strip;
}

Strip pngStrip(int size) {
    const PngFile png = readPng(readFile(Resources / stripFile(size)));
    Strip strip{static_cast<int>(png.height), static_cast<int>(png.width), {}};
    for (const Bytes& row : png.rows)
        for (std::uint8_t index : row) {
            if (index >= png.palette.size()) {
                ADD_FAILURE() << stripFile(size) << ": index " << int(index) << " is not in the palette";
                index = 0;
            }
            strip.pixels.push_back(index == 0 ? std::nullopt : std::optional<Rgb>(png.palette[index]));
        }
    return strip;
}

// The large set: every pixel opaque, so a truecolour PNG read as it is stored.
Strip largeStrip() {
    const PngFile png = readPng(readFile(Resources / "ImgListEmoji.png"));
    Strip strip{static_cast<int>(png.height), static_cast<int>(png.width), {}};
    if (png.colourType != PNG_COLOR_TYPE_RGB || png.bitDepth != 8) {
        ADD_FAILURE() << "ImgListEmoji.png is not 24-bit truecolour";
        return strip;
    }
    for (const Bytes& row : png.rows)
        for (std::size_t x = 0; x + 2 < row.size(); x += 3) strip.pixels.push_back(Rgb{row[x], row[x + 1], row[x + 2]});
    return strip;
}

// The small set at `size` pixels, from whichever file holds it.
Strip smallStrip(int size) { return size == 16 ? bmpStrip("ImgList.bmp", "ImgListMask.bmp") : pngStrip(size); }

// Whether a strip holds one picture for each catalogue entry, as the tests that look at each picture need.
testing::AssertionResult fitsTheCatalogue(const Strip& strip) {
    if (strip.width == PictureCount * strip.size) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the " << strip.size << " px strip holds " << strip.width / std::max(strip.size, 1)
                                       << " pictures where the catalogue has " << PictureCount << ": " << WriteAgain;
}

// The hash of the first FormerPictures pictures of a strip: each pixel of theirs, rows from the top.
std::uint64_t pixelHash(const Strip& strip) {
    Bytes flat;
    const int width = std::min(strip.width, FormerPictures * strip.size);
    for (int y = 0; y < strip.size; ++y)
        for (int x = 0; x < width; ++x) {
            const std::optional<Rgb> p = strip.at(x, y);
            flat.insert(flat.end(), {std::uint8_t(p ? 1 : 0), std::uint8_t(p ? p->r : 0), std::uint8_t(p ? p->g : 0),
                                 std::uint8_t(p ? p->b : 0)});
        }
    return fnv1a(flat.data(), flat.size());
}

// What the contract for the larger sizes says: one row of pictures, one for each catalogue entry, 8-bit palette, palette
// entry 0 fully transparent and every other entry opaque, no ancillary chunk besides tRNS.
TEST(PngStrips, AreOneRowOfPalettePicturesWithOnlyEntryZeroTransparent) {
    for (int size : DrawnSizes) {
        if (size == 16) continue;
        SCOPED_TRACE(stripFile(size));
        const PngFile png = readPng(readFile(Resources / stripFile(size)));
        EXPECT_EQ(png.width, png_uint_32(PictureCount * size)) << WriteAgain;
        EXPECT_EQ(png.height, png_uint_32(size));
        EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(png.bitDepth, 8);
        EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
        // The image data may be cut into several IDAT chunks, one after another.
        std::vector<std::string> chunks = png.chunks;
        chunks.erase(std::unique(chunks.begin(), chunks.end()), chunks.end());
        EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}));
        EXPECT_EQ(png.paletteAlpha, std::vector<int>{0}) << "entry 0 transparent, all others opaque";
        // The system's loader maps a colour that the palette repeats to its first entry, and a
        // decoder may too: each opaque colour must be there once.
        EXPECT_GE(png.palette.size(), 2u);
        const std::set<Rgb> opaque(png.palette.begin() + 1, png.palette.end());
        EXPECT_EQ(opaque.size() + 1, png.palette.size()) << "a colour repeats";
        ASSERT_EQ(png.rows.size(), std::size_t(size));
        std::set<int> used;
        for (const Bytes& row : png.rows) used.insert(row.begin(), row.end());
        EXPECT_EQ(used.size(), png.palette.size()) << "every palette entry is used";
    }
}

// 20, 24 and 32 px were BMPs and a mask before they were PNG strips: the pictures are the same
// (the hashes are of those BMPs' pixels, transparent pixels included).
TEST(PngStrips, KeepThePicturesTheFormerBitmapsHeld) {
    const struct {
        int size;
        std::uint64_t hash;
    } sets[] = {{20, 0xf74b6606d847b4b8u}, {24, 0x4d7e6df00b88cc66u}, {32, 0x562d7231179c1efbu}};
    for (const auto& set : sets) EXPECT_EQ(pixelHash(pngStrip(set.size)), set.hash) << set.size << " px: " << KeptPixels;
}

// Widths that do not fit the catalogue: `picturegen .` was not run after the catalogue changed.
TEST(PictureSets, HoldOnePictureOfTheirSizeForEachCatalogueEntry) {
    for (int size : DrawnSizes) {
        const Strip strip = smallStrip(size);
        EXPECT_EQ(strip.width, PictureCount * size) << size << " px: " << WriteAgain;
        EXPECT_EQ(strip.size, size);
    }
    const Strip large = largeStrip();
    EXPECT_EQ(large.width, PictureCount * 32) << "the large set: " << WriteAgain;
    EXPECT_EQ(large.size, 32);
}

TEST(PictureSets, NoTwoPicturesOfASetAreAlike) {
    std::vector<Strip> sets;
    for (int size : DrawnSizes) sets.push_back(smallStrip(size));
    sets.push_back(largeStrip());
    for (const Strip& set : sets) {
        ASSERT_TRUE(fitsTheCatalogue(set));
        std::set<std::vector<std::optional<Rgb>>> seen;
        for (int i = 0; i < PictureCount; ++i)
            EXPECT_TRUE(seen.insert(set.picture(i)).second) << set.size << " px picture " << i << " repeats an earlier one";
    }
}

TEST(SmallSets, SixteenPixelMaskIsOneBitBlackAndWhiteAndTransparentPixelsAreBlack) {
    const Bitmap colours = Bitmap::fromFile(Resources / "ImgList.bmp");
    const Bitmap mask = Bitmap::fromFile(Resources / "ImgListMask.bmp");
    EXPECT_EQ(mask.width, PictureCount * 16) << WriteAgain;
    EXPECT_EQ(mask.height, 16);
    EXPECT_EQ(mask.bitsPerPixel, 1);
    EXPECT_EQ(mask.paletteEntry(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(mask.paletteEntry(1), (Rgb{255, 255, 255}));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < colours.width; ++x)
            if (mask.value(x, y, 16) == 1) {
                EXPECT_EQ(colours.colour(x, y), (Rgb{0, 0, 0})) << x << "," << y;
            }
}

TEST(SmallSets, EveryPictureHasTransparentCornersADarkOutlineAndOpaqueColour) {
    for (int size : DrawnSizes) {
        const Strip strip = smallStrip(size);
        ASSERT_TRUE(fitsTheCatalogue(strip));
        for (int i = 0; i < PictureCount; ++i) {
            SCOPED_TRACE(std::to_string(size) + " px picture " + std::to_string(i));
            for (Corner c : cornersOf(size)) EXPECT_FALSE(strip.at(i * size + c.x, c.y)) << c.x << "," << c.y;
            int dark = 0, coloured = 0;
            for (const std::optional<Rgb>& p : strip.picture(i))
                if (p) (isDark(*p) ? dark : coloured)++;
            EXPECT_GE(dark, size);
            EXPECT_GE(coloured, size * size / 16);
        }
    }
}

// One small picture as its pixels' colours, a transparent pixel as nothing.
using Picture = std::vector<std::vector<std::optional<Rgb>>>;

Picture smallPicture(const Strip& strip, int index) {
    const int size = strip.size;
    Picture picture(size, std::vector<std::optional<Rgb>>(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) picture[y][x] = strip.at(index * size + x, y);
    return picture;
}

Picture nearestNeighbour(const Picture& from, int size) {
    const int fromSize = static_cast<int>(from.size());
    Picture picture(size, std::vector<std::optional<Rgb>>(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) picture[y][x] = from[y * fromSize / size][x * fromSize / size];
    return picture;
}

// How many pixels differ between two pictures of one size.
int differingPixels(const Picture& a, const Picture& b) {
    int differing = 0;
    for (std::size_t y = 0; y < a.size(); ++y)
        for (std::size_t x = 0; x < a.size(); ++x) differing += a[y][x] != b[y][x];
    return differing;
}

// A picture blown up from a smaller one is made of blocks, and one enlarged or shrunk from another
// size by the nearest pixel is that picture again; each size is drawn from the shapes instead. An
// edge that is not a multiple of two pixels long breaks 2 x 2 blocks: at least one block in twenty
// is mixed (the fewest, 6 %, at 64 px). Two sizes drawn from the shapes differ in at least one pixel
// in fifty (the fewest, 3 %, 80 px against 48 px shrunk), except where one size is exactly twice the
// other, whose edges fall on the same pixels: there a quarter of a side's pixels (a flat box at
// 36 px and at 72 px shrunk to 36 differ least: in 20 pixels).
TEST(SmallSets, EachLargerSizeIsDrawnAtItsSize) {
    std::map<int, Strip> strips;
    for (int size : DrawnSizes) {
        strips.emplace(size, smallStrip(size));
        ASSERT_TRUE(fitsTheCatalogue(strips.at(size)));
    }
    for (int size : DrawnSizes) {
        if (size == 16) continue;
        for (int i = 0; i < PictureCount; ++i) {
            SCOPED_TRACE(std::to_string(size) + " px picture " + std::to_string(i));
            const Picture picture = smallPicture(strips.at(size), i);
            int mixedBlocks = 0;
            for (int y = 0; y + 1 < size; y += 2)
                for (int x = 0; x + 1 < size; x += 2)
                    mixedBlocks += picture[y][x] != picture[y][x + 1] || picture[y][x] != picture[y + 1][x] ||
                                   picture[y][x] != picture[y + 1][x + 1];
            EXPECT_GE(mixedBlocks, (size / 2) * (size / 2) / 20) << "made of 2 x 2 blocks";
            for (int other : DrawnSizes) {
                if (other == size) continue;
                const bool twice = other == 2 * size || size == 2 * other;
                EXPECT_GE(differingPixels(picture, nearestNeighbour(smallPicture(strips.at(other), i), size)),
                          twice ? size / 4 : size * size / 50)
                    << "the " << other << " px picture resized";
            }
        }
    }
}

// What the program reads: one row of pictures, one for each catalogue entry, in 24-bit truecolour, no palette, no transparent colour, no
// ancillary chunk; truecolour because the pictures use more colours than a palette holds.
TEST(LargeSet, IsOneRowOfTruecolourPictures) {
    const PngFile png = readPng(readFile(Resources / "ImgListEmoji.png"));
    EXPECT_EQ(png.width, png_uint_32(PictureCount * 32)) << WriteAgain;
    EXPECT_EQ(png.height, png_uint_32(32));
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
    std::vector<std::string> chunks = png.chunks;
    chunks.erase(std::unique(chunks.begin(), chunks.end()), chunks.end());
    EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    const Strip strip = largeStrip();
    const std::set<std::optional<Rgb>> colours(strip.pixels.begin(), strip.pixels.end());
    EXPECT_GT(colours.size(), 256u) << "a palette would hold these pictures' colours: store them as a palette strip";
}

// It was a 24-bit BMP before it was a PNG strip: the pictures are the same (the hash is of that BMP's pixels).
TEST(LargeSet, KeepsThePicturesTheFormerBitmapHeld) {
    EXPECT_EQ(pixelHash(largeStrip()), 0x1e65656b075577bfu) << KeptPixels;
}

TEST(LargeSet, IsOpaqueOnWhite) {
    const Strip strip = largeStrip();
    ASSERT_TRUE(fitsTheCatalogue(strip));
    EXPECT_FALSE(fs::exists(Resources / "ImgListEmojiMask.bmp"));
    for (int i = 0; i < PictureCount; ++i)
        for (Corner c : cornersOf(32)) EXPECT_EQ(strip.at(i * 32 + c.x, c.y), (Rgb{255, 255, 255})) << "picture " << i;
}

// ---------------------------------------------------------------------------------------------
// The icon

struct IconEntry {
    int width, height, colourCount, reserved, planes, bitCount;
    Bytes body;
};

std::vector<IconEntry> iconEntries() {
    const Bytes icon = readFile(Resources / "Grinlet.ico");
    std::vector<IconEntry> entries;
    EXPECT_EQ(u16(icon, 0), 0u);
    EXPECT_EQ(u16(icon, 2), 1u);  // an icon, not a cursor
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    for (unsigned i = 0; i < u16(icon, 4); ++i) {
        const std::size_t entry = 6 + 16 * i;
        const std::uint32_t length = u32(icon, entry + 8), offset = u32(icon, entry + 12);
        EXPECT_LE(std::size_t(offset) + length, icon.size()) << "entry " << i;
        if (std::size_t(offset) + length > icon.size()) break;
        spans.push_back({offset, offset + length});
        entries.push_back({icon.at(entry), icon.at(entry + 1), icon.at(entry + 2), icon.at(entry + 3),
                           static_cast<int>(u16(icon, entry + 4)), static_cast<int>(u16(icon, entry + 6)),
                           Bytes(icon.begin() + offset, icon.begin() + offset + length)});
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 0; i + 1 < spans.size(); ++i) EXPECT_LE(spans[i].second, spans[i + 1].first) << "images overlap";
    if (!spans.empty()) {
        EXPECT_EQ(spans.front().first, 6 + 16 * spans.size()) << "the images follow the directory";
    }
    return entries;
}

// The sizes Windows asks the icon for: the small icon (16 x the scaling) and the large one (32 x the scaling) at
// each scaling step it offers from 100 to 500 %, and Explorer's 256; largest first.
std::vector<int> iconSizesWindowsAsksFor() {
    std::set<int> sizes{256};
    for (int percent : {100, 125, 150, 175, 200, 225, 250, 300, 350, 400, 450, 500})
        for (int designSize : {16, 32}) sizes.insert(designSize * percent / 100);
    return {sizes.rbegin(), sizes.rend()};
}

// The directory holds each size once, largest first: 16 colours at 16 and 32 px, 32-bit colour at
// the others; a width or height of 256 is written as 0.
TEST(Icon, HoldsEverySizeWindowsAsksForOnceLargestFirstWithItsDirectoryFieldsRight) {
    const std::vector<int> sizes = iconSizesWindowsAsksFor();
    ASSERT_EQ(sizes.size(), 18u);
    const std::vector<IconEntry> entries = iconEntries();
    ASSERT_EQ(entries.size(), sizes.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IconEntry& e = entries[i];
        const bool sixteenColours = sizes[i] == 16 || sizes[i] == 32;
        SCOPED_TRACE("icon image " + std::to_string(sizes[i]));
        EXPECT_EQ(e.width, sizes[i] & 0xff);
        EXPECT_EQ(e.height, sizes[i] & 0xff);
        EXPECT_EQ(e.colourCount, sixteenColours ? 16 : 0);
        EXPECT_EQ(e.reserved, 0);
        EXPECT_EQ(e.planes, 1);
        EXPECT_EQ(e.bitCount, sixteenColours ? 4 : 32);
    }
}

// At 100 % the caption, the tray and Alt+Tab show the 16-colour images, which must stay as they were.
TEST(Icon, Its16ColourImagesAreBitmapsWithAMaskThatKeepTheirBytes) {
    std::map<int, std::uint64_t> hashes;
    for (const IconEntry& e : iconEntries()) {
        if (e.bitCount != 4) continue;
        const int size = e.width;
        SCOPED_TRACE("icon image " + std::to_string(size));
        hashes[size] = fnv1a(e.body.data(), e.body.size());
        const std::size_t colourBits = rowBytes(size, 4) * size, maskBits = rowBytes(size, 1) * size;
        ASSERT_EQ(e.body.size(), 40 + 16 * 4 + colourBits + maskBits);
        Bitmap colours{e.body};
        colours.read(0, 40 + 16 * 4);
        EXPECT_EQ(colours.width, size);
        EXPECT_EQ(colours.height, 2 * size);  // colour bits and transparency mask
        EXPECT_EQ(colours.bitsPerPixel, 4);
        Bitmap mask = colours;
        mask.read(0, 40 + 16 * 4 + colourBits);
        mask.bitsPerPixel = 1;
        for (Corner c : cornersOf(size)) {
            EXPECT_EQ(mask.value(c.x, c.y, size), 1);
            EXPECT_EQ(colours.value(c.x, c.y, size), 0);
        }
        EXPECT_EQ(mask.value(size / 2, size / 2, size), 0) << "the face is opaque";
    }
    EXPECT_EQ(hashes, (std::map<int, std::uint64_t>{{16, 0x4523290594473d0au}, {32, 0x3bc3e576b868b4a3u}}))
        << "the icon: " << KeptPixels;
}

// The 32-bit images are PNG files of 8-bit RGBA: a face that fills its square, opaque inside,
// transparent in the corners, and a soft edge of pixels partly covered.
TEST(Icon, Its32BitImagesArePngWithASoftAlphaEdge) {
    int checked = 0;
    for (const IconEntry& e : iconEntries()) {
        if (e.bitCount != 32) continue;
        const int size = e.width == 0 ? 256 : e.width;
        SCOPED_TRACE("icon image " + std::to_string(size));
        ++checked;
        ASSERT_TRUE(isPng(e.body));
        const PngFile png = readPng(e.body);
        EXPECT_EQ(png.width, png_uint_32(size));
        EXPECT_EQ(png.height, png_uint_32(size));
        EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGBA);
        EXPECT_EQ(png.bitDepth, 8);
        ASSERT_EQ(png.rows.size(), std::size_t(size));
        const auto alpha = [&](int x, int y) { return png.rows[y][4 * x + 3]; };
        for (Corner c : cornersOf(size)) EXPECT_EQ(alpha(c.x, c.y), 0);
        EXPECT_EQ(alpha(size / 2, size / 2), 255);
        int opaque = 0, soft = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                opaque += alpha(x, y) == 255;
                soft += alpha(x, y) > 0 && alpha(x, y) < 255;
            }
        EXPECT_GT(opaque, size * size / 2) << "the face fills its square";
        // The round edge crosses about 2 pi r pixels; a hard edge would have none in between.
        EXPECT_GE(soft, 2 * size) << "partly covered pixels at the edge";
    }
    EXPECT_EQ(checked, 16);
}

// The sizes this test reads the committed pictures at are the sizes the generator draws, from the one list of them
// (resources/PictureSizes.cmake, passed on by the build).
TEST(Pictures, TheSizesCheckedHereAreTheOneListsSizes) {
    const int listed[] = {GRINLET_SMALL_PICTURE_SIZES};
    EXPECT_TRUE(std::equal(std::begin(DrawnSizes), std::end(DrawnSizes), std::begin(listed), std::end(listed)));
}

}  // namespace
