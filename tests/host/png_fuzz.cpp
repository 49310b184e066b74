// Throws damaged picture strips, palette and truecolour, at the PNG reader: each must be refused with a FormatError or
// read as libpng reads it, and nothing may be read outside the bytes given (the sanitizers and the library's assertions
// watch). Each run takes the fixed seed and a new one (fuzz_seeds.h), and with each the damage must reach the reader's
// deep checks: the inflater's code tables and distances, the filters' type, the palette's indices.
#include "PalettePng.h"
#include "fuzz_seeds.h"
#include "libpng_strip.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <type_traits>

namespace {

using Bytes = std::vector<std::uint8_t>;

png::PaletteImage SmallStrip() {
    png::PaletteImage image;
    image.width = 23 * 8;
    image.height = 8;
    image.palette = {{0, 0, 0}, {255, 255, 0}, {200, 120, 0}, {40, 40, 40}};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels.push_back(static_cast<std::uint8_t>((x % 8 > 1 && x % 8 < 6 && y > 0 && y < 7) ? 1 + (x + y) % 3 : 0));
    return image;
}

// Opaque, of more colours than a palette would hold.
png::TruecolourImage SmallTruecolourStrip() {
    png::TruecolourImage image;
    image.width = 23 * 8;
    image.height = 8;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 31 + x % 8),
                                                     static_cast<std::uint8_t>(255 - x)});
    return image;
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}
void PutBigEndian32(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A zlib stream's Adler-32 made right again for what its deflate data gives, where zlib can read that data, so that
// damage reaches the inflater's and the filters' own checks instead of dying at the checksum.
void MendAdler(std::uint8_t* stream, std::size_t size) {
    if (size < 6) return;
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return;
    Bytes out(1 << 16);
    z.next_in = stream + 2;
    z.avail_in = static_cast<uInt>(size - 2);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    const std::size_t used = z.total_in, made = z.total_out;
    inflateEnd(&z);
    if (status != Z_STREAM_END || 2 + used + 4 > size) return;
    PutBigEndian32(stream + 2 + used, static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0), out.data(), static_cast<uInt>(made))));
}

// Every IDAT's zlib stream (the strip has one) and every chunk's CRC made right again.
void MendChecksums(Bytes& bytes) {
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = BigEndian32(&bytes[at]);
        if (length > bytes.size() - at - 12) return;
        if (std::equal(&bytes[at + 4], &bytes[at + 8], "IDAT")) MendAdler(&bytes[at + 8], length);
        PutBigEndian32(&bytes[at + 8 + length], static_cast<std::uint32_t>(crc32(0, &bytes[at + 4], length + 4)));
        at += 12 + length;
    }
}

// The image's chunks before its pixel data, its zlib stream, and the chunks after.
struct Parts {
    Bytes before, stream, after;
};

Parts Split(const Bytes& bytes) {
    Parts parts;
    parts.before.assign(bytes.begin(), bytes.begin() + 8);
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = BigEndian32(&bytes[at]);
        const bool pixels = std::equal(&bytes[at + 4], &bytes[at + 8], "IDAT");
        if (pixels) {
            parts.stream.insert(parts.stream.end(), &bytes[at + 8], &bytes[at + 8] + length);
        } else {
            Bytes& chunks = parts.stream.empty() ? parts.before : parts.after;
            chunks.insert(chunks.end(), &bytes[at], &bytes[at] + 12 + length);
        }
        at += 12 + length;
    }
    return parts;
}

// The image again around another zlib stream, in one IDAT chunk with its CRC.
Bytes Join(const Parts& parts, const Bytes& stream) {
    Bytes bytes = parts.before;
    const std::size_t at = bytes.size();
    bytes.resize(at + 8);
    PutBigEndian32(&bytes[at], static_cast<std::uint32_t>(stream.size()));
    std::copy_n("IDAT", 4, &bytes[at + 4]);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    bytes.resize(bytes.size() + 4);
    PutBigEndian32(&bytes[bytes.size() - 4], static_cast<std::uint32_t>(crc32(0, &bytes[at + 4], static_cast<uInt>(stream.size() + 4))));
    bytes.insert(bytes.end(), parts.after.begin(), parts.after.end());
    return bytes;
}

// One to four changes: a bit flipped, a byte replaced (by one of `values` values), a byte taken out, the end cut off.
void Damage(Bytes& bytes, std::mt19937& random, unsigned values = 256) {
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes && !bytes.empty(); ++i) {
        const std::size_t at = random() % bytes.size();
        switch (random() % 4) {
        case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
        case 1: bytes[at] = static_cast<std::uint8_t>(random() % values); break;
        case 2: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
        case 3: bytes.resize(at); break;
        }
    }
}

// The deep checks that the damage must reach, each on its own: each known by its message (the filters' by the part of
// it that names no row or type).
const struct {
    const char* message;
    bool palette;  // a check of palette images only
} kDeepChecks[] = {
    {"a Huffman code has more codes than its lengths allow", false},
    {"a Huffman code that the block does not define", false},
    {"a distance code that deflate does not use", false},
    {"a distance back past the start of the data", false},
    {"has the unknown filter type", false},
    {"a PNG pixel uses a colour past the end of the palette", true},
};

// Refusals by each deep check that each seed must give: each gives over a hundred in 20000 rounds, while damage that
// misses the layer of a check (the filtered rows left whole, say) reaches it a few times at most.
constexpr int kReachedAtLeast = 20;

// How often each deep check refused an image, by its message.
using Reached = std::map<std::string, int>;

void Count(const png::FormatError& error, Reached& reached) {
    const std::string message = error.what();
    for (const auto& deep : kDeepChecks)
        if (message.find(deep.message) != std::string::npos) ++reached[deep.message];
}

// The rows compressed in fixed Huffman blocks, the only ones whose code has the distance symbols 30 and 31 that deflate
// does not use: a single flipped bit makes them of the codes of distances 129 to 256 (the palette strip's rows are 185
// bytes apart), and two or three of others.
Bytes FixedHuffman(const Bytes& rows) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_FIXED), Z_OK);
    Bytes stream(deflateBound(&z, rows.size()));
    z.next_in = const_cast<Bytef*>(rows.data());
    z.avail_in = static_cast<uInt>(rows.size());
    z.next_out = stream.data();
    z.avail_out = static_cast<uInt>(stream.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    stream.resize(z.total_out);
    deflateEnd(&z);
    return stream;
}

// Either refused, or the same pixels as libpng reads (where libpng reads it at all).
void Check(const Bytes& bytes, const png::PaletteImage&, Reached& reached) {
    png::PaletteImage image;
    try {
        image = png::ReadPalettePng(bytes);
    } catch (const png::FormatError& error) {
        Count(error, reached);
        return;
    }
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height);
    for (const std::uint8_t index : image.pixels) ASSERT_LT(index, image.palette.size());
    int width = 0, height = 0;
    Bytes theirs;
    if (libpng::Read(bytes, width, height, theirs)) {
        ASSERT_EQ(width, image.width);
        ASSERT_EQ(height, image.height);
        ASSERT_TRUE(theirs == image.pixels) << "libpng reads other pixels";
    }
}

void Check(const Bytes& bytes, const png::TruecolourImage&, Reached& reached) {
    png::TruecolourImage image;
    try {
        image = png::ReadTruecolourPng(bytes);
    } catch (const png::FormatError& error) {
        Count(error, reached);
        return;
    }
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height * 3);
    int width = 0, height = 0;
    Bytes theirs;
    if (libpng::Read(bytes, width, height, theirs, PNG_COLOR_TYPE_RGB)) {
        ASSERT_EQ(width, image.width);
        ASSERT_EQ(height, image.height);
        ASSERT_TRUE(theirs == image.pixels) << "libpng reads other pixels";
    }
}

// Damage at three depths, each with every checksum above it made right: the file's bytes (half the time with the
// CRCs and the Adler-32 mended), the compressed stream (Adler-32 and CRC mended; the stream as libpng wrote it, or in
// fixed Huffman blocks), and the filtered rows themselves (compressed again), which reach the filters and the palette
// check. With each seed, every deep check of this kind of image must have refused some of them.
template <typename Image>
void Fuzz(const Image& strip, std::size_t rowBytes) {
    const Bytes original = libpng::Write(strip, {PNG_ALL_FILTERS, 9, true});
    const Parts parts = Split(original);
    Bytes rows((rowBytes + 1) * static_cast<std::size_t>(strip.height));
    uLongf rowsSize = rows.size();
    ASSERT_EQ(uncompress(rows.data(), &rowsSize, parts.stream.data(), parts.stream.size()), Z_OK);
    ASSERT_EQ(Join(parts, parts.stream), original) << "the strip is not one IDAT chunk";
    const Bytes fixedStream = FixedHuffman(rows);
    constexpr bool palette = std::is_same_v<Image, png::PaletteImage>;
    for (const unsigned seed : FuzzSeeds(2026)) {
        SCOPED_TRACE(SeedTrace(seed));
        std::mt19937 random(seed);
        Reached reached;
        for (int round = 0; round < 20000; ++round) {
            Bytes bytes;
            switch (round % 4) {
            case 0:
                bytes = original;
                Damage(bytes, random);
                if (round % 2 == 1) MendChecksums(bytes);
                break;
            case 1:
            case 3: {
                Bytes stream = round % 4 == 1 ? parts.stream : fixedStream;
                Damage(stream, random);
                MendAdler(stream.data(), stream.size());
                bytes = Join(parts, stream);
                break;
            }
            case 2: {
                // Small values: filter types around the five there are, and indices around the four colours; half
                // the time a row's filter type changed as well.
                Bytes damaged = rows;
                if (random() % 2 == 0) damaged[random() % strip.height * (rowBytes + 1)] = static_cast<std::uint8_t>(random() % 6);
                Damage(damaged, random, 6);
                Bytes stream(compressBound(damaged.size()));
                uLongf size = stream.size();
                ASSERT_EQ(compress2(stream.data(), &size, damaged.data(), damaged.size(), static_cast<int>(random() % 10)), Z_OK);
                stream.resize(size);
                bytes = Join(parts, stream);
                break;
            }
            }
            SCOPED_TRACE(round);
            Check(bytes, strip, reached);
            if (testing::Test::HasFatalFailure()) return;
        }
        std::cout << "seed " << seed << ", refusals by the deep checks:";
        for (const auto& deep : kDeepChecks) {
            if (deep.palette && !palette) continue;
            EXPECT_GE(reached[deep.message], kReachedAtLeast)
                << "the damage no longer reaches \"" << deep.message << "\"";
            std::cout << " \"" << deep.message << "\" " << reached[deep.message] << ";";
        }
        std::cout << std::endl;
    }
}

TEST(PalettePngFuzz, DamagedStripsAreRefusedOrReadAsLibpngReadsThem) {
    const png::PaletteImage strip = SmallStrip();
    Fuzz(strip, static_cast<std::size_t>(strip.width));
}

TEST(TruecolourPngFuzz, DamagedStripsAreRefusedOrReadAsLibpngReadsThem) {
    const png::TruecolourImage strip = SmallTruecolourStrip();
    Fuzz(strip, static_cast<std::size_t>(strip.width) * 3);
}

}  // namespace
