// PNG: rows filtered with "Sub", then deflated with fixed Huffman codes and runs of repeated bytes,
// which is all a sheet of flat colour needs.
#include "Png.h"

#include "Bytes.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tools {

namespace {

class BitWriter {
public:
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bit((value >> i) & 1);
    }
    void code(std::uint32_t value, int count) {  // Huffman codes go most significant bit first
        for (int i = count - 1; i >= 0; --i) bit((value >> i) & 1);
    }
    Bytes finish() {
        if (used_) bytes_.push_back(current_);
        return bytes_;
    }

private:
    void bit(unsigned b) {
        current_ |= b << used_;
        if (++used_ == 8) bytes_.push_back(current_), current_ = 0, used_ = 0;
    }
    Bytes bytes_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

void putSymbol(BitWriter& w, int symbol) {
    if (symbol < 144) w.code(0x30 + symbol, 8);
    else if (symbol < 256) w.code(0x190 + symbol - 144, 9);
    else if (symbol < 280) w.code(symbol - 256, 7);
    else w.code(0xc0 + symbol - 280, 8);
}

// A copy of `length` bytes (3..258) from `distance` bytes back (1..32768).
void putCopy(BitWriter& w, int length, int distance) {
    static constexpr std::array<int, 29> LengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr std::array<int, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr std::array<int, 30> DistanceBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                         33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    int i = 28;
    while (LengthBase[i] > length) --i;
    putSymbol(w, 257 + i);
    w.bits(length - LengthBase[i], LengthExtra[i]);
    int d = 29;
    while (DistanceBase[d] > distance) --d;
    w.code(d, 5);
    w.bits(distance - DistanceBase[d], d < 4 ? 0 : d / 2 - 1);
}

std::size_t matchLength(const Bytes& data, std::size_t at, std::size_t distance) {
    std::size_t n = 0;
    while (at >= distance && at + n < data.size() && n < 258 && data[at + n] == data[at + n - distance]) ++n;
    return n;
}

// Copies from one byte back (runs of flat colour) or one row back (enlarged pictures repeat rows).
Bytes deflate(const Bytes& data, std::size_t rowLength) {
    BitWriter w;
    w.bits(1, 1);  // last block
    w.bits(1, 2);  // fixed Huffman codes
    for (std::size_t i = 0; i < data.size();) {
        const std::size_t run = matchLength(data, i, 1), row = matchLength(data, i, rowLength);
        const std::size_t best = std::max(run, row);
        if (best >= 3) {
            putCopy(w, static_cast<int>(best), static_cast<int>(row > run ? rowLength : 1));
            i += best;
        } else {
            putSymbol(w, data[i++]);
        }
    }
    putSymbol(w, 256);
    return w.finish();
}

std::uint32_t crc32(const Bytes& data, std::size_t from) {
    std::uint32_t crc = 0xffffffff;
    for (std::size_t i = from; i < data.size(); ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

std::uint32_t adler32(const Bytes& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) a = (a + byte) % 65521, b = (b + a) % 65521;
    return (b << 16) | a;
}

void putChunk(Bytes& out, const char* type, const Bytes& body) {
    put32be(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32be(out, crc32(out, start));
}

}  // namespace

Bytes pngFile(int width, int height, int channels, const Bytes& pixels) {
    Bytes raw;
    const std::size_t rowLength = static_cast<std::size_t>(channels) * width;
    for (int y = 0; y < height; ++y) {
        raw.push_back(1);  // filter: Sub
        const std::uint8_t* row = pixels.data() + y * rowLength;
        for (std::size_t i = 0; i < rowLength; ++i)
            raw.push_back(static_cast<std::uint8_t>(row[i] - (i >= static_cast<std::size_t>(channels) ? row[i - channels] : 0)));
    }
    Bytes header;
    put32be(header, width);
    put32be(header, height);
    // 8 bits, RGB or RGB with alpha, deflate, standard filters, no interlace
    header.insert(header.end(), {8, static_cast<std::uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
    Bytes zlib{0x78, 0x01};
    const Bytes compressed = deflate(raw, 1 + rowLength);
    zlib.insert(zlib.end(), compressed.begin(), compressed.end());
    put32be(zlib, adler32(raw));

    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", zlib);
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace tools
