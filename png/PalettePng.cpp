// Reads PNG images of 8-bit palette colours with a transparent index 0, and opaque 24-bit truecolour ones: the
// chunks, their checks, the compressed rows and their filters.
#include "PalettePng.h"

#include <array>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace png {

namespace {

// Turns a PNG held in memory into rows of palette indices or of RGB bytes, throwing FormatError at
// the first thing it does not accept. The two public readers at the end call Decode with the
// colour type they want. Decode takes chunks from a ChunkReader, lets the header come first,
// gathers the compressed bytes of the IDAT chunks, then inflates them and undoes the row filters.
// A Decoded carries the results between these steps; its colour type must be set before the header
// is read, because the header is compared with it and the pixel size follows from it.
constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Far more than any picture strip, small enough that a bad header cannot ask for unbounded memory.
constexpr std::uint32_t kMaxPixels = 1u << 24;
constexpr std::uint8_t kTruecolour = 2, kPalette = 3;  // the colour types read

// What both kinds of image share on the way: the palette (none for truecolour) and the bytes of each pixel.
struct Decoded {
    int width = 0, height = 0;
    std::uint8_t colourType = 0;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> pixels;

    int BytesPerPixel() const { return colourType == kTruecolour ? 3 : 1; }
};

// Needs four readable bytes. Each is widened before its shift: a byte would otherwise become a
// signed int, and 0x89 shifted by 24 does not fit in one.
std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

// Both members are views into the bytes given to the ChunkReader, so a chunk may be used only
// while those bytes live.
struct Chunk {
    std::string_view type;
    std::span<const std::uint8_t> data;
};

// The chunks one after another, each checked against its CRC.
class ChunkReader {
public:
    explicit ChunkReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
        if (bytes.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
            throw FormatError("not a PNG image: the signature is missing");
        next_ = kSignature.size();
    }

    Chunk Next() {
        // 12 bytes is the smallest chunk: a length, a type and a CRC of four bytes each, with no
        // data. next_ never passes the end, so the subtraction cannot wrap.
        if (bytes_.size() - next_ < 12) throw FormatError("the PNG image ends before its IEND chunk");
        const std::uint32_t length = BigEndian32(&bytes_[next_]);
        // The length is compared with what remains rather than added to the position, so a stated
        // 0xFFFFFFFF cannot wrap round to a small sum.
        if (length > bytes_.size() - next_ - 12) throw FormatError("a PNG chunk runs past the end of the image");
        const std::span<const std::uint8_t> typeAndData = bytes_.subspan(next_ + 4, 4 + length);
        const std::uint32_t stated = BigEndian32(&bytes_[next_ + 8 + length]);
        // The length counts the data alone: an IHDR chunk with 13 bytes of data moves next_ from 8
        // to 33.
        next_ += 12 + length;
        const std::string_view type(reinterpret_cast<const char*>(typeAndData.data()), 4);
        if (Crc32(typeAndData) != stated) throw FormatError("the PNG chunk " + std::string(type) + " fails its CRC");
        return {type, typeAndData.subspan(4)};
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t next_ = 0;
};

// Picks the neighbour nearest to left + above - aboveLeft. For 10, 20 and 12 the estimate is 18,
// the distances are 8, 2 and 6, and the result is 20. Ties must go to left, then above, as the PNG
// standard orders them, or the pixels decode wrongly.
std::uint8_t Paeth(int left, int above, int aboveLeft) {
    const int estimate = left + above - aboveLeft;
    const int toLeft = std::abs(estimate - left), toAbove = std::abs(estimate - above),
              toAboveLeft = std::abs(estimate - aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft) return static_cast<std::uint8_t>(left);
    if (toAbove <= toAboveLeft) return static_cast<std::uint8_t>(above);
    return static_cast<std::uint8_t>(aboveLeft);
}

// Undoes each row's filter ("left" is the same byte of the pixel before), then keeps the pixels' bytes.
std::vector<std::uint8_t> Unfilter(const std::vector<std::uint8_t>& rows, std::size_t rowBytes, int height, int bytesPerPixel) {
    // Every row is preceded by one byte that names its filter.
    const std::size_t stride = rowBytes + 1;
    std::vector<std::uint8_t> pixels(rowBytes * height);
    const std::uint8_t* above = nullptr;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t filter = rows[y * stride];
        const std::uint8_t* in = &rows[y * stride + 1];
        std::uint8_t* out = &pixels[y * rowBytes];
        for (std::size_t x = 0; x < rowBytes; ++x) {
            const bool first = x < static_cast<std::size_t>(bytesPerPixel);
            // The neighbours come from the finished output, not from the filtered input, so bytes
            // must be restored left to right and rows top to bottom. Those outside the image count
            // as 0.
            const int left = first ? 0 : out[x - bytesPerPixel];
            const int up = above ? above[x] : 0;
            const int upLeft = above && !first ? above[x - bytesPerPixel] : 0;
            int predicted = 0;
            switch (filter) {
            case 0: predicted = 0; break;
            case 1: predicted = left; break;
            case 2: predicted = up; break;
            // The sum is made in int, so it keeps its ninth bit: 200 and 101 give 150.
            case 3: predicted = (left + up) / 2; break;
            case 4: predicted = Paeth(left, up, upLeft); break;
            default: throw FormatError("PNG row " + std::to_string(y) + " has the unknown filter type " + std::to_string(filter));
            }
            // The addition is modulo 256: 250 with a prediction of 10 gives 4.
            out[x] = static_cast<std::uint8_t>(in[x] + predicted);
        }
        above = out;
    }
    return pixels;
}

void ReadHeader(const Chunk& chunk, Decoded& image) {
    if (chunk.type != "IHDR") throw FormatError("the PNG image does not start with its IHDR chunk");
    if (chunk.data.size() != 13) throw FormatError("the PNG IHDR chunk has the wrong length");
    const std::uint32_t width = BigEndian32(&chunk.data[0]), height = BigEndian32(&chunk.data[4]);
    if (width == 0 || height == 0) throw FormatError("the PNG image has no pixels");
    // Dividing avoids a product that could wrap: 65536 by 65536 would be 0 in 32 bits, whereas
    // here 65536 exceeds the quotient 256. It also keeps both sides small enough for the casts to
    // int below.
    if (height > kMaxPixels / width) throw FormatError("the PNG image is too large");  // width is at least 1 here
    const std::uint8_t depth = chunk.data[8], colourType = chunk.data[9];
    if (colourType != image.colourType || depth != 8)
        throw FormatError(std::string("the PNG image is not of ") +
                          (image.colourType == kPalette ? "8-bit palette colours" : "8-bit truecolour") + " (bit depth " +
                          std::to_string(depth) + ", colour type " + std::to_string(colourType) + ")");
    if (chunk.data[10] != 0 || chunk.data[11] != 0) throw FormatError("the PNG image names an unknown compression or filter method");
    if (chunk.data[12] != 0) throw FormatError("the PNG image is interlaced");
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
}

void ReadPalette(const Chunk& chunk, Decoded& image) {
    // An empty palette means none has been read yet, which holds because the next check refuses a
    // chunk without colours.
    if (!image.palette.empty()) throw FormatError("the PNG image has two palettes");
    if (chunk.data.empty() || chunk.data.size() % 3 != 0 || chunk.data.size() > 3 * 256)
        throw FormatError("the PNG palette has the wrong length");
    for (std::size_t i = 0; i < chunk.data.size(); i += 3) image.palette.push_back({chunk.data[i], chunk.data[i + 1], chunk.data[i + 2]});
}

// Only checks and stores nothing. The chunk may be shorter than the palette; PNG takes the entries
// it leaves out as opaque.
void ReadTransparency(const Chunk& chunk, const Decoded& image) {
    if (image.palette.empty()) throw FormatError("the PNG transparency comes before the palette");
    if (chunk.data.empty() || chunk.data.size() > image.palette.size())
        throw FormatError("the PNG transparency chunk has the wrong length");
    if (chunk.data[0] != 0) throw FormatError("palette index 0 of the PNG image is not fully transparent");
    for (std::size_t i = 1; i < chunk.data.size(); ++i)
        if (chunk.data[i] != 255)
            throw FormatError("palette index " + std::to_string(i) + " of the PNG image is partly transparent");
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    // Built on the first call and then kept: entry n is the effect of shifting the eight bits of n
    // out of the checksum, so the loop below can go a byte at a time.
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t value = n;
            for (int bit = 0; bit < 8; ++bit) value = value & 1 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
            entries[n] = value;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

namespace {

// The image in `bytes`, which must be of `colourType` (and of what the program ships of that type).
Decoded Decode(std::span<const std::uint8_t> bytes, std::uint8_t colourType) {
    ChunkReader chunks(bytes);
    Decoded image;
    image.colourType = colourType;
    ReadHeader(chunks.Next(), image);
    bool transparency = false;
    // Moves only forward, which is how a second run of IDAT chunks or a late palette is noticed.
    enum class Data { before, inside, after } data = Data::before;
    std::vector<std::uint8_t> compressed;
    for (;;) {
        const Chunk chunk = chunks.Next();
        if (chunk.type == "IDAT") {
            if (data == Data::after) throw FormatError("the PNG image's IDAT chunks are not consecutive");
            if (colourType == kPalette && image.palette.empty()) throw FormatError("the PNG image has no palette before its pixels");
            data = Data::inside;
            // The IDAT chunks together hold one zlib stream that may be cut anywhere, so they are
            // joined before inflating.
            compressed.insert(compressed.end(), chunk.data.begin(), chunk.data.end());
            continue;
        }
        if (data == Data::inside) data = Data::after;
        if (chunk.type == "IEND") break;  // what follows it (a resource's padding, say) is not part of the image
        if (chunk.type == "PLTE" || chunk.type == "tRNS") {
            // Opaque truecolour pictures have no use for a suggested palette, and none may be transparent.
            if (colourType == kTruecolour) throw FormatError("the truecolour PNG image has a " + std::string(chunk.type) + " chunk");
            if (data != Data::before) throw FormatError("the PNG " + std::string(chunk.type) + " chunk comes after the pixels");
            if (chunk.type == "PLTE")
                ReadPalette(chunk, image);
            else if (std::exchange(transparency, true))
                throw FormatError("the PNG image has two transparency chunks");
            else
                ReadTransparency(chunk, image);
            continue;
        }
        if (chunk.type == "IHDR") throw FormatError("the PNG image has a second IHDR chunk");
        // Bit 5 of the first letter: lower case for the chunks a reader may skip, upper case for those it must know.
        if (!(chunk.type[0] & 0x20)) throw FormatError("the PNG image has the unknown critical chunk " + std::string(chunk.type));
    }
    if (data == Data::before) throw FormatError("the PNG image has no pixel data");
    if (colourType == kPalette && !transparency) throw FormatError("the PNG image has no transparent palette index");

    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * image.BytesPerPixel();
    // A truecolour image of 10 by 2 pixels needs (30 + 1) * 2 = 62 bytes. Inflate refuses more and
    // the check after it refuses fewer, so Unfilter can index the rows without checks of its own.
    const std::size_t filteredSize = (rowBytes + 1) * image.height;
    const std::vector<std::uint8_t> rows = Inflate(compressed, filteredSize);
    if (rows.size() != filteredSize) throw FormatError("the PNG image's pixel data ends early");
    image.pixels = Unfilter(rows, rowBytes, image.height, image.BytesPerPixel());
    return image;
}

}  // namespace

PaletteImage ReadPalettePng(std::span<const std::uint8_t> bytes) {
    Decoded decoded = Decode(bytes, kPalette);
    // A palette may have fewer than 256 colours: with 16, index 16 is refused here, so users of
    // the image can look up any pixel's colour directly.
    for (const std::uint8_t index : decoded.pixels)
        if (index >= decoded.palette.size()) throw FormatError("a PNG pixel uses a colour past the end of the palette");
    return {decoded.width, decoded.height, std::move(decoded.palette), std::move(decoded.pixels)};
}

TruecolourImage ReadTruecolourPng(std::span<const std::uint8_t> bytes) {
    Decoded decoded = Decode(bytes, kTruecolour);
    return {decoded.width, decoded.height, std::move(decoded.pixels)};
}

}  // namespace png
