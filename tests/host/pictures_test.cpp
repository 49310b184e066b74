// Grinlet's committed pictures: they are what the generator paints, and they have the layout
// the program's image lists and icon loading rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr int PictureCount = 23;

const fs::path Source = GRINLET_SOURCE_DIR;
const fs::path Resources = Source / "resources";

const char* const GeneratedFiles[] = {
    "resources/ImgList.bmp", "resources/ImgListMask.bmp", "resources/ImgListEmoji.bmp",
    "resources/Grinlet.ico", "docs/contact-sheet.png",
};

Bytes readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

unsigned u16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
std::uint32_t u32(const Bytes& b, std::size_t at) { return u16(b, at) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16; }
int rowBytes(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// A bottom-up BMP, or the bitmap of one icon image, read from its BITMAPINFOHEADER at `header`.
struct Bitmap {
    Bytes bytes;
    std::size_t header = 0, pixels = 0;
    int width = 0, height = 0, bitsPerPixel = 0;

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
    }
    std::size_t rowStart(int y, int rows) const {
        return pixels + static_cast<std::size_t>(rows - 1 - y) * rowBytes(width, bitsPerPixel);
    }
    Rgb colour(int x, int y) const {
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
    std::set<std::string> written, expected(std::begin(GeneratedFiles), std::end(GeneratedFiles));
    for (const auto& entry : fs::recursive_directory_iterator(output))
        if (entry.is_regular_file()) written.insert(entry.path().lexically_relative(output).generic_string());
    EXPECT_EQ(written, expected);
    for (const char* name : GeneratedFiles) {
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
    for (const char* name : GeneratedFiles) EXPECT_TRUE(readFile(output / name) == readFile(again / name)) << name;
    fs::remove_all(again);
}

struct PictureSet {
    const char* file;
    int size;
};
const PictureSet Sets[] = {{"ImgList.bmp", 16}, {"ImgListEmoji.bmp", 32}};

TEST(PictureSets, HoldTwentyThreePicturesOfTheirSizeIn24BitColour) {
    for (const PictureSet& set : Sets) {
        SCOPED_TRACE(set.file);
        const Bitmap strip = Bitmap::fromFile(Resources / set.file);
        EXPECT_EQ(strip.width, PictureCount * set.size);
        EXPECT_EQ(strip.height, set.size);
        EXPECT_EQ(strip.bitsPerPixel, 24);
        EXPECT_EQ(strip.bytes.size(), 54u + rowBytes(strip.width, 24) * static_cast<std::size_t>(set.size));
    }
}

// Everything that tells one picture from another: its colours, and in the small set its mask.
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
    const Bitmap mask = Bitmap::fromFile(Resources / "ImgListMask.bmp");
    for (const PictureSet& set : Sets) {
        SCOPED_TRACE(set.file);
        const Bitmap strip = Bitmap::fromFile(Resources / set.file);
        std::set<std::vector<int>> seen;
        for (int i = 0; i < PictureCount; ++i)
            EXPECT_TRUE(seen.insert(pictureContent(strip, set.size == 16 ? &mask : nullptr, i, set.size)).second)
                << "picture " << i << " repeats an earlier one";
    }
}

TEST(SmallSet, MaskIsOneBitBlackAndWhiteOfTheStripSize) {
    const Bitmap mask = Bitmap::fromFile(Resources / "ImgListMask.bmp");
    EXPECT_EQ(mask.width, PictureCount * 16);
    EXPECT_EQ(mask.height, 16);
    EXPECT_EQ(mask.bitsPerPixel, 1);
    EXPECT_EQ(u32(mask.bytes, 14 + 40), 0x000000u);  // colour 0: black
    EXPECT_EQ(u32(mask.bytes, 14 + 44), 0xffffffu);  // colour 1: white
}

TEST(SmallSet, CornersAreTransparentAndTransparentPixelsAreBlack) {
    const Bitmap strip = Bitmap::fromFile(Resources / "ImgList.bmp");
    const Bitmap mask = Bitmap::fromFile(Resources / "ImgListMask.bmp");
    for (int i = 0; i < PictureCount; ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        for (Corner c : cornersOf(16)) EXPECT_EQ(mask.value(i * 16 + c.x, c.y, 16), 1) << c.x << "," << c.y;
        for (int y = 0; y < 16; ++y)
            for (int x = i * 16; x < (i + 1) * 16; ++x)
                if (mask.value(x, y, 16) == 1) {
                    EXPECT_TRUE(isBlack(strip.colour(x, y))) << x << "," << y;
                }
    }
}

TEST(SmallSet, EveryPictureHasAnOpaqueDarkOutlineAndOpaqueColour) {
    const Bitmap strip = Bitmap::fromFile(Resources / "ImgList.bmp");
    const Bitmap mask = Bitmap::fromFile(Resources / "ImgListMask.bmp");
    for (int i = 0; i < PictureCount; ++i) {
        int dark = 0, coloured = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = i * 16; x < (i + 1) * 16; ++x)
                if (mask.value(x, y, 16) == 0) (isDark(strip.colour(x, y)) ? dark : coloured)++;
        EXPECT_GE(dark, 16) << "picture " << i;
        EXPECT_GE(coloured, 16) << "picture " << i;
    }
}

TEST(LargeSet, IsOpaqueOnWhite) {
    const Bitmap strip = Bitmap::fromFile(Resources / "ImgListEmoji.bmp");
    EXPECT_FALSE(fs::exists(Resources / "ImgListEmojiMask.bmp"));
    for (int i = 0; i < PictureCount; ++i)
        for (Corner c : cornersOf(32))
            EXPECT_EQ(strip.colour(i * 32 + c.x, c.y), (Rgb{255, 255, 255})) << "picture " << i;
}

TEST(Icon, HoldsA32And16PixelImageIn16Colours) {
    Bitmap icon{readFile(Resources / "Grinlet.ico")};
    ASSERT_GE(icon.bytes.size(), 6u + 2 * 16);
    EXPECT_EQ(u16(icon.bytes, 0), 0u);
    EXPECT_EQ(u16(icon.bytes, 2), 1u);  // an icon, not a cursor
    ASSERT_EQ(u16(icon.bytes, 4), 2u);

    const int sizes[] = {32, 16};
    for (int i = 0; i < 2; ++i) {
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
    }
}

}  // namespace
