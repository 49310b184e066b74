// Grinlet's committed pictures: they are what the generator paints, they have the layout the
// program's image lists and icon loading rely on, every size is drawn at that size, and the 16 px
// pictures that other tools read keep their bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cwchar>
#include <map>
#include <optional>
#include <iomanip>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../resources/ResourceIds.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr int PictureCount = 23;

const fs::path Source = GRINLET_SOURCE_DIR;
const fs::path Resources = Source / "resources";

// The files of the small set drawn at `size` pixels; the 16 px files keep their first names.
std::string colourFile(int size) { return size == 16 ? "ImgList.bmp" : "ImgList" + std::to_string(size) + ".bmp"; }
std::string maskFile(int size) { return size == 16 ? "ImgListMask.bmp" : "ImgListMask" + std::to_string(size) + ".bmp"; }

// Every size the small set is drawn at, one for each scaling step from 100 to 500 %.
constexpr int DrawnSizes[] = {16, 20, 24, 28, 32, 36, 40, 48, 56, 64, 72, 80};

// The 16 px set is a BMP and its mask; every larger size one PNG strip.
std::string stripFile(int size) { return "ImgList" + std::to_string(size) + ".png"; }

std::vector<std::string> generatedFiles() {
    std::vector<std::string> files{"resources/ImgList.bmp", "resources/ImgListMask.bmp", "resources/ImgListEmoji.bmp",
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

bool isBlack(Rgb c) { return c == Rgb{0, 0, 0}; }
bool isDark(Rgb c) { return c.r < 90 && c.g < 90 && c.b < 90; }

struct Corner {
    int x, y;
};
std::vector<Corner> cornersOf(int size) { return {{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}; }

class Generator : public testing::Test {
protected:
    static void SetUpTestSuite() {
        output = fs::path(testing::TempDir()) / "grinlet-picturegen";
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
    EXPECT_EQ(written, expected);
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        const Bytes committed = readFile(Source / name);
        EXPECT_FALSE(committed.empty()) << "not committed";
        EXPECT_TRUE(readFile(output / name) == committed) << "differs from what picturegen writes";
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

// Other tools read the 16 px pictures, and at 100 % the program must look as it always has.
TEST(SixteenPixelSet, KeepsItsBytes) {
    const Bytes colour = readFile(Resources / "ImgList.bmp"), mask = readFile(Resources / "ImgListMask.bmp");
    EXPECT_EQ(fnv1a(colour.data(), colour.size()), 0xcc8105dfd4e6798cu);
    EXPECT_EQ(fnv1a(mask.data(), mask.size()), 0x34b7883917f3ac00u);
}

// ---------------------------------------------------------------------------------------------
// The resource script and the names the program loads

std::string narrow(const wchar_t* wide) { return std::string(wide, wide + std::wcslen(wide)); }

// NAME BITMAP "file" and NAME ICON "file" lines of the resource script.
std::map<std::string, std::string> scriptedResources() {
    std::ifstream script(Resources / "Grinlet.rc");
    std::map<std::string, std::string> files;
    for (std::string line; std::getline(script, line);) {
        std::istringstream words(line);
        std::string name, type, file;
        if (words >> name >> type >> std::quoted(file) && (type == "BITMAP" || type == "ICON")) files[name] = file;
    }
    return files;
}

TEST(ResourceScript, NamesEverySizeOfTheSmallSetWithTheNamesTheProgramLoads) {
    const std::map<std::string, std::string> files = scriptedResources();
    ASSERT_EQ(std::size(kSmallPictures), std::size(kSmallPictureSizes));
    std::set<std::string> names;
    for (std::size_t i = 0; i < std::size(kSmallPictures); ++i) {
        const SmallPictureResources& set = kSmallPictures[i];
        SCOPED_TRACE(set.size);
        EXPECT_EQ(set.size, kSmallPictureSizes[i]);
        const std::string colour = narrow(set.colour), mask = narrow(set.mask);
        ASSERT_TRUE(files.count(colour)) << colour << " is not in the script";
        ASSERT_TRUE(files.count(mask)) << mask << " is not in the script";
        EXPECT_EQ(files.at(colour), colourFile(set.size));
        EXPECT_EQ(files.at(mask), maskFile(set.size));
        names.insert({colour, mask});
    }
    EXPECT_EQ(names.size(), 2 * std::size(kSmallPictures)) << "a name is used twice";
    EXPECT_EQ(narrow(IMGLIST_COLOUR_NAME), narrow(kSmallPictures[0].colour));
    EXPECT_EQ(narrow(IMGLIST_MASK_NAME), narrow(kSmallPictures[0].mask));
    const auto fileOf = [&files](const std::string& name) { return files.count(name) ? files.at(name) : ""; };
    EXPECT_EQ(fileOf(narrow(IMGLISTEMOJI_COLOUR_NAME)), "ImgListEmoji.bmp");
    EXPECT_EQ(fileOf("MAINICON"), "Grinlet.ico");
}

TEST(ResourceScript, SmallPicturesForGivesTheNearestDrawnSizeAndTheSmallerWhenHalfway) {
    const struct {
        int wanted, drawn;
    } cases[] = {{1, 16},  {16, 16}, {17, 16}, {18, 16}, {19, 20}, {20, 20}, {22, 20}, {23, 24},
                 {24, 24}, {27, 24}, {28, 24}, {29, 32}, {32, 32}, {40, 32}, {64, 32}};
    for (const auto& c : cases) {
        const SmallPictureResources& set = SmallPicturesFor(c.wanted);
        EXPECT_EQ(set.size, c.drawn) << "wanted " << c.wanted;
        EXPECT_EQ(narrow(set.colour), narrow(kSmallPictures[&set - kSmallPictures].colour));
    }
}

// ---------------------------------------------------------------------------------------------
// The picture sets

struct PictureSet {
    std::string file;
    int size, bitsPerPixel;
    bool masked;
};

std::vector<PictureSet> pictureSets() {
    std::vector<PictureSet> sets;
    for (int size : kSmallPictureSizes) sets.push_back({colourFile(size), size, size == 16 ? 24 : 8, true});
    sets.push_back({"ImgListEmoji.bmp", 32, 24, false});
    return sets;
}

std::vector<int> smallSizes() { return {std::begin(kSmallPictureSizes), std::end(kSmallPictureSizes)}; }

TEST(PictureSets, HoldTwentyThreePicturesOfTheirSizeUncompressed) {
    for (const PictureSet& set : pictureSets()) {
        SCOPED_TRACE(set.file);
        const Bitmap strip = Bitmap::fromFile(Resources / set.file);
        EXPECT_EQ(strip.width, PictureCount * set.size);
        EXPECT_EQ(strip.height, set.size);
        EXPECT_EQ(strip.bitsPerPixel, set.bitsPerPixel);
        EXPECT_EQ(strip.compression, 0);
        const std::size_t palette = set.bitsPerPixel == 8 ? 4u * strip.coloursUsed : 0u;
        EXPECT_EQ(strip.bytes.size(), 54u + palette + rowBytes(strip.width, set.bitsPerPixel) * std::size_t(set.size));
    }
}

// The system's loader maps a colour that the palette repeats to its first entry, so each must be there once.
TEST(PictureSets, PalettesHoldEachColourOnce) {
    for (const PictureSet& set : pictureSets()) {
        if (set.bitsPerPixel != 8) continue;
        SCOPED_TRACE(set.file);
        const Bitmap strip = Bitmap::fromFile(Resources / set.file);
        ASSERT_GE(strip.coloursUsed, 2);
        ASSERT_LE(strip.coloursUsed, 256);
        std::set<Rgb> colours;
        for (int i = 0; i < strip.coloursUsed; ++i) EXPECT_TRUE(colours.insert(strip.paletteEntry(i)).second) << i;
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x < strip.width; ++x) ASSERT_LT(strip.value(x, y, strip.height), strip.coloursUsed);
    }
}

// Everything that tells one picture from another: its colours, and in a masked set its mask.
std::vector<int> pictureContent(const Bitmap& strip, const Bitmap* mask, int index, int size) {
    std::vector<int> content;
    for (int y = 0; y < size; ++y)
        for (int x = index * size; x < (index + 1) * size; ++x) {
            const Rgb c = strip.colour(x, y);
            content.insert(content.end(), {c.r, c.g, c.b, mask ? mask->value(x, y, size) : 0});
        }
    return content;
}

TEST(PictureSets, NoTwoPicturesOfASetAreAlike) {
    for (const PictureSet& set : pictureSets()) {
        SCOPED_TRACE(set.file);
        const Bitmap strip = Bitmap::fromFile(Resources / set.file);
        const Bitmap mask = set.masked ? Bitmap::fromFile(Resources / maskFile(set.size)) : Bitmap{};
        std::set<std::vector<int>> seen;
        for (int i = 0; i < PictureCount; ++i)
            EXPECT_TRUE(seen.insert(pictureContent(strip, set.masked ? &mask : nullptr, i, set.size)).second)
                << "picture " << i << " repeats an earlier one";
    }
}

TEST(SmallSets, MasksAreOneBitBlackAndWhiteOfTheStripSize) {
    for (int size : smallSizes()) {
        SCOPED_TRACE(size);
        const Bitmap mask = Bitmap::fromFile(Resources / maskFile(size));
        EXPECT_EQ(mask.width, PictureCount * size);
        EXPECT_EQ(mask.height, size);
        EXPECT_EQ(mask.bitsPerPixel, 1);
        EXPECT_EQ(mask.paletteEntry(0), (Rgb{0, 0, 0}));
        EXPECT_EQ(mask.paletteEntry(1), (Rgb{255, 255, 255}));
    }
}

TEST(SmallSets, CornersAreTransparentAndTransparentPixelsAreBlack) {
    for (int size : smallSizes()) {
        const Bitmap strip = Bitmap::fromFile(Resources / colourFile(size));
        const Bitmap mask = Bitmap::fromFile(Resources / maskFile(size));
        for (int i = 0; i < PictureCount; ++i) {
            SCOPED_TRACE(std::to_string(size) + " px picture " + std::to_string(i));
            for (Corner c : cornersOf(size)) EXPECT_EQ(mask.value(i * size + c.x, c.y, size), 1) << c.x << "," << c.y;
            for (int y = 0; y < size; ++y)
                for (int x = i * size; x < (i + 1) * size; ++x)
                    if (mask.value(x, y, size) == 1) {
                        EXPECT_TRUE(isBlack(strip.colour(x, y))) << x << "," << y;
                    }
        }
    }
}

TEST(SmallSets, EveryPictureHasAnOpaqueDarkOutlineAndOpaqueColour) {
    for (int size : smallSizes()) {
        const Bitmap strip = Bitmap::fromFile(Resources / colourFile(size));
        const Bitmap mask = Bitmap::fromFile(Resources / maskFile(size));
        for (int i = 0; i < PictureCount; ++i) {
            int dark = 0, coloured = 0;
            for (int y = 0; y < size; ++y)
                for (int x = i * size; x < (i + 1) * size; ++x)
                    if (mask.value(x, y, size) == 0) (isDark(strip.colour(x, y)) ? dark : coloured)++;
            EXPECT_GE(dark, size) << size << " px picture " << i;
            EXPECT_GE(coloured, size * size / 16) << size << " px picture " << i;
        }
    }
}

// One small picture as its pixels' colours, a transparent pixel as nothing.
using Picture = std::vector<std::vector<std::optional<Rgb>>>;

Picture smallPicture(int size, int index) {
    const Bitmap strip = Bitmap::fromFile(Resources / colourFile(size));
    const Bitmap mask = Bitmap::fromFile(Resources / maskFile(size));
    Picture picture(size, std::vector<std::optional<Rgb>>(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (mask.value(index * size + x, y, size) == 0) picture[y][x] = strip.colour(index * size + x, y);
    return picture;
}

Picture nearestNeighbour(const Picture& from, int size) {
    const int fromSize = static_cast<int>(from.size());
    Picture picture(size, std::vector<std::optional<Rgb>>(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) picture[y][x] = from[y * fromSize / size][x * fromSize / size];
    return picture;
}

// Of the pixels opaque in either picture, the share that are the same in both.
double sameShare(const Picture& a, const Picture& b) {
    int same = 0, opaque = 0;
    for (std::size_t y = 0; y < a.size(); ++y)
        for (std::size_t x = 0; x < a.size(); ++x)
            if (a[y][x] || b[y][x]) ++opaque, same += a[y][x] == b[y][x];
    return opaque ? double(same) / opaque : 1;
}

// A picture blown up from a smaller one is made of blocks, and one enlarged or shrunk from another
// size by the nearest pixel is that picture again; each size is drawn from the shapes instead.
TEST(SmallSets, EachLargerSizeIsDrawnAtItsSize) {
    for (int size : smallSizes()) {
        if (size == 16) continue;
        for (int i = 0; i < PictureCount; ++i) {
            SCOPED_TRACE(std::to_string(size) + " px picture " + std::to_string(i));
            const Picture picture = smallPicture(size, i);
            int uniformBlocks = 0;
            for (int y = 0; y + 1 < size; y += 2)
                for (int x = 0; x + 1 < size; x += 2)
                    uniformBlocks += picture[y][x] == picture[y][x + 1] && picture[y][x] == picture[y + 1][x] &&
                                     picture[y][x] == picture[y + 1][x + 1];
            EXPECT_LT(uniformBlocks, 0.9 * (size / 2) * (size / 2)) << "made of 2 x 2 blocks";
            for (int other : smallSizes()) {
                if (other == size) continue;
                EXPECT_LT(sameShare(picture, nearestNeighbour(smallPicture(other, i), size)), 0.9)
                    << "the " << other << " px picture resized";
            }
        }
    }
}

TEST(LargeSet, IsOpaqueOnWhite) {
    const Bitmap strip = Bitmap::fromFile(Resources / "ImgListEmoji.bmp");
    EXPECT_FALSE(fs::exists(Resources / "ImgListEmojiMask.bmp"));
    for (int i = 0; i < PictureCount; ++i)
        for (Corner c : cornersOf(32))
            EXPECT_EQ(strip.colour(i * 32 + c.x, c.y), (Rgb{255, 255, 255})) << "picture " << i;
}

// ---------------------------------------------------------------------------------------------
// The icon

TEST(Icon, HoldsEverySizeFrom16To64In16ColoursLargestFirst) {
    Bitmap icon{readFile(Resources / "Grinlet.ico")};
    const int sizes[] = {64, 48, 40, 32, 24, 20, 16};
    const int count = static_cast<int>(std::size(sizes));
    ASSERT_GE(icon.bytes.size(), 6u + count * 16);
    EXPECT_EQ(u16(icon.bytes, 0), 0u);
    EXPECT_EQ(u16(icon.bytes, 2), 1u);  // an icon, not a cursor
    ASSERT_EQ(u16(icon.bytes, 4), static_cast<unsigned>(count));

    for (int i = 0; i < count; ++i) {
        const int size = sizes[i];
        SCOPED_TRACE("icon image " + std::to_string(size));
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(icon.bytes.at(entry), size);
        EXPECT_EQ(icon.bytes.at(entry + 1), size);
        EXPECT_EQ(icon.bytes.at(entry + 2), 16);
        EXPECT_EQ(u16(icon.bytes, entry + 6), 4u);
        const std::uint32_t length = u32(icon.bytes, entry + 8), offset = u32(icon.bytes, entry + 12);
        const std::size_t colourBits = rowBytes(size, 4) * size, maskBits = rowBytes(size, 1) * size;
        EXPECT_EQ(length, 40 + 16 * 4 + colourBits + maskBits);
        ASSERT_LE(offset + length, icon.bytes.size());

        icon.read(offset, offset + 40 + 16 * 4);
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, 2 * size);  // colour bits and transparency mask
        EXPECT_EQ(icon.bitsPerPixel, 4);

        Bitmap mask = icon;
        mask.read(offset, offset + 40 + 16 * 4 + colourBits);
        mask.bitsPerPixel = 1;
        for (Corner c : cornersOf(size)) {
            EXPECT_EQ(mask.value(c.x, c.y, size), 1);
            EXPECT_EQ(icon.value(c.x, c.y, size), 0);
        }
        EXPECT_EQ(mask.value(size / 2, size / 2, size), 0) << "the face is opaque";
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) opaque += mask.value(x, y, size) == 0;
        EXPECT_GT(opaque, size * size / 2) << "the face fills its square";
    }
}

// At 100 % the tray and the window show the icon's first two images, which must stay as they were.
TEST(Icon, Its16And32PixelImagesKeepTheirBytes) {
    const Bytes icon = readFile(Resources / "Grinlet.ico");
    std::map<int, std::uint64_t> hashes;
    for (unsigned i = 0; i < u16(icon, 4); ++i) {
        const std::size_t entry = 6 + 16 * i;
        const std::uint32_t length = u32(icon, entry + 8), offset = u32(icon, entry + 12);
        ASSERT_LE(offset + length, icon.size());
        hashes[icon.at(entry)] = fnv1a(icon.data() + offset, length);
    }
    EXPECT_EQ(hashes[32], 0x3bc3e576b868b4a3u);
    EXPECT_EQ(hashes[16], 0x4523290594473d0au);
}

}  // namespace
