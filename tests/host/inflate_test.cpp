// Our inflate against zlib's deflate: every block type, lengths around the format's limits, and streams that are
// cut short or broken, which must be refused with a FormatError and never read past their end.
#include "Inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Deflated {
    int level, windowBits, strategy;
    const char* name;
    int firstBlockType;  // what the first block must be, for the data of the test below; -1: any
};

Bytes Compress(const Bytes& data, const Deflated& how) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, how.level, Z_DEFLATED, how.windowBits, 9, how.strategy), Z_OK);
    Bytes out(deflateBound(&stream, data.size()) + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Text-like data with repeats near and far, so that matches of every length and distance occur.
Bytes Mixed(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes data;
    const std::string words[] = {"smile ", ":-) ", "grin ", "wink ;-) ", "\r\n", "vampire :-[ "};
    while (data.size() < size) {
        if (data.size() > 300 && random() % 4 == 0) {
            const std::size_t distance = 1 + random() % std::min<std::size_t>(data.size(), 32768);
            const std::size_t length = 3 + random() % 300;
            for (std::size_t i = 0; i < length && data.size() < size; ++i) data.push_back(data[data.size() - distance]);
        } else if (random() % 3 == 0) {
            data.push_back(static_cast<std::uint8_t>(random()));
        } else {
            for (const char c : words[random() % std::size(words)]) data.push_back(static_cast<std::uint8_t>(c));
        }
    }
    data.resize(size);
    return data;
}

Bytes Random(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes data(size);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
    return data;
}

constexpr Deflated kWays[] = {
    {0, 15, Z_DEFAULT_STRATEGY, "stored", 0},
    {6, 15, Z_FIXED, "fixed Huffman", 1},
    {6, 15, Z_DEFAULT_STRATEGY, "dynamic Huffman", 2},
    {9, 15, Z_DEFAULT_STRATEGY, "best compression", 2},
    {1, 15, Z_DEFAULT_STRATEGY, "fastest", -1},
    {9, 15, Z_HUFFMAN_ONLY, "Huffman only", -1},
    {9, 15, Z_RLE, "run lengths", -1},
    {9, 9, Z_DEFAULT_STRATEGY, "a 512-byte window", -1},
};

// Around the stored block's 65535 bytes, the longest match (258), the largest distance (32768) and a single byte.
constexpr std::size_t kSizes[] = {0, 1, 2, 3, 257, 258, 259, 4096, 32767, 32768, 32769, 65535, 65536, 65537, 200000};

TEST(Inflate, GivesBackWhatZlibCompressedEveryWayAtEveryAwkwardLength) {
    for (const Deflated& way : kWays) {
        for (const std::size_t size : kSizes) {
            for (const bool random : {false, true}) {
                SCOPED_TRACE(testing::Message() << way.name << ", " << size << (random ? " random" : " mixed") << " bytes");
                const Bytes data = random ? Random(size, static_cast<unsigned>(size)) : Mixed(size, static_cast<unsigned>(size));
                const Bytes stream = Compress(data, way);
                if (way.firstBlockType >= 0 && size >= 32768 && !random) {
                    EXPECT_EQ((stream.at(2) >> 1) & 3, way.firstBlockType) << "the data does not give the block type meant";
                }
                EXPECT_EQ(png::Inflate(stream, size), data);
            }
        }
    }
}

// Both sums at their largest (65520) where a block one byte longer than Adler-32's 5552 bytes would start, and 0xFF
// bytes from there: summed so, b would pass 32 bits. The first 5553 bytes (256 bytes of 0xFF from byte 12 and a 239 at
// byte 4915) leave both sums there.
Bytes WorstCaseForABlockOneByteLonger() {
    Bytes data(5553, 0);
    std::fill_n(data.begin() + 12, 256, 0xFF);
    data[4915] = 239;
    data.resize(2 * 5553, 0xFF);
    return data;
}

TEST(Inflate, AgreesWithZlibOnTheChecksum) {
    std::vector<Bytes> cases;
    for (const std::size_t size : kSizes) cases.push_back(Random(size, 7));
    cases.push_back(WorstCaseForABlockOneByteLonger());
    for (const Bytes& data : cases) {
        EXPECT_EQ(png::Adler32(data), adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())))
            << data.size() << " bytes";
    }
}

// The reader's message for these bytes, or "" when it accepts them.
std::string Refusal(const Bytes& stream, std::size_t maxSize = 1 << 20) {
    try {
        png::Inflate(stream, maxSize);
    } catch (const png::FormatError& error) {
        return error.what();
    }
    return "";
}

TEST(Inflate, RefusesMoreDataThanTheCallerExpects) {
    const Bytes data = Mixed(5000, 1);
    for (const Deflated& way : {kWays[0], kWays[1], kWays[2]}) {
        const Bytes stream = Compress(data, way);
        EXPECT_EQ(png::Inflate(stream, data.size()).size(), data.size()) << way.name;
        EXPECT_EQ(Refusal(stream, data.size() - 1), "the compressed data holds more than the image") << way.name;
    }
}

TEST(Inflate, RefusesAStreamCutShortAtEveryLength) {
    for (const Deflated& way : {kWays[0], kWays[1], kWays[2]}) {
        const Bytes stream = Compress(Mixed(3000, 2), way);
        for (std::size_t length = 0; length < stream.size(); ++length) {
            // A copy of exactly that length, so that the sanitizer sees any read past its end.
            const Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_THROW(png::Inflate(cut, 1 << 20), png::FormatError) << way.name << " cut to " << length;
        }
    }
}

TEST(Inflate, RefusesEveryFlippedBitItCannotTrustAndNeverCrashes) {
    const Bytes data = Mixed(2000, 3);
    for (const Deflated& way : {kWays[0], kWays[1], kWays[2]}) {
        const Bytes stream = Compress(data, way);
        for (std::size_t bit = 0; bit < stream.size() * 8; ++bit) {
            Bytes broken = stream;
            broken[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
            try {
                // What comes out may differ only where the checksum cannot tell (a flip in the unused bits of the end).
                EXPECT_EQ(png::Inflate(broken, 1 << 20), data) << way.name << ", bit " << bit;
            } catch (const png::FormatError&) {
            }
        }
    }
}

// Streams made bit by bit, for the faults zlib never writes.
class BitWriter {
public:
    BitWriter& Bits(unsigned value, int count) {
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
        return *this;
    }
    // A Huffman code goes out from its most significant bit.
    BitWriter& Code(unsigned code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
        return *this;
    }
    // The zlib header in front, the bits, and the checksum of `content`: what the stream would give were its
    // fault not seen, so that only the check meant can refuse it.
    Bytes Stream(const Bytes& content = {}) const {
        Bytes stream{0x78, 0x9C};
        stream.insert(stream.end(), bytes_.begin(), bytes_.end());
        const std::uint32_t checksum = png::Adler32(content);
        for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<std::uint8_t>(checksum >> shift));
        return stream;
    }
    // The header and the bits alone: data that ends with its last bit.
    Bytes StreamWithoutChecksum() const {
        Bytes stream{0x78, 0x9C};
        stream.insert(stream.end(), bytes_.begin(), bytes_.end());
        return stream;
    }

private:
    void Bit(unsigned bit) {
        if (used_ % 8 == 0) bytes_.push_back(0);
        bytes_.back() |= static_cast<std::uint8_t>(bit << (used_ % 8));
        ++used_;
    }
    Bytes bytes_;
    int used_ = 0;
};

// The fixed code's literal/length symbols.
BitWriter& FixedSymbol(BitWriter& bits, unsigned symbol) {
    if (symbol < 144) return bits.Code(0x30 + symbol, 8);
    if (symbol < 256) return bits.Code(0x190 + symbol - 144, 9);
    if (symbol < 280) return bits.Code(symbol - 256, 7);
    return bits.Code(0xC0 + symbol - 280, 8);
}

Bytes WithHeader(std::uint8_t first, std::uint8_t second) {
    Bytes stream = Compress(Mixed(100, 4), kWays[2]);
    stream[0] = first;
    stream[1] = second;
    return stream;
}

TEST(Inflate, RefusesWhatTheFormatForbidsWithItsReason) {
    const Bytes hello{'h', 'e', 'l', 'l', 'o'};
    BitWriter backPastStart, unusedLength, unusedDistance, unusedDistance31, overfullByOne, reservedBlock, storedCheck,
        storedTooLong, tooManyCodes, tooManyDistances, repeatFirst, noEnd, overfull, repeatPastEnd, undefinedCode;
    FixedSymbol(FixedSymbol(backPastStart.Bits(1, 1).Bits(1, 2), 257).Code(0, 5), 256);  // a match of 3 at distance 1, with nothing before
    FixedSymbol(FixedSymbol(FixedSymbol(unusedLength.Bits(1, 1).Bits(1, 2), 'a'), 286), 256);
    FixedSymbol(FixedSymbol(FixedSymbol(unusedDistance.Bits(1, 1).Bits(1, 2), 'a'), 257).Code(30, 5), 256);
    FixedSymbol(FixedSymbol(FixedSymbol(unusedDistance31.Bits(1, 1).Bits(1, 2), 'a'), 257).Code(31, 5), 256);
    reservedBlock.Bits(1, 1).Bits(3, 2);
    storedCheck.Bits(1, 1).Bits(0, 2).Bits(0, 5).Bits(5, 16).Bits(0xFFFA + 1, 16);
    for (const std::uint8_t byte : hello) storedCheck.Bits(byte, 8);
    storedTooLong.Bits(1, 1).Bits(0, 2).Bits(0, 5).Bits(1000, 16).Bits(1000 ^ 0xFFFF, 16);  // 1000 bytes of 4
    tooManyCodes.Bits(1, 1).Bits(2, 2).Bits(30, 5).Bits(0, 5).Bits(0, 4);
    tooManyDistances.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(30, 5).Bits(0, 4);
    // The code-length code has lengths for 16, 17, 18 and 0 only (the first four it lists).
    repeatFirst.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(0, 4).Bits(1, 3).Bits(0, 3).Bits(0, 3).Bits(1, 3)
        .Code(1, 1);  // symbol 16 (0 is code 0, 16 code 1): repeat the length before, of which there is none
    noEnd.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(0, 4).Bits(0, 3).Bits(0, 3).Bits(1, 3).Bits(1, 3)
        .Code(1, 1).Bits(127, 7).Code(1, 1).Bits(109, 7);  // 258 zeros by symbol 18: no code for the end of block
    overfull.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(0, 4).Bits(1, 3).Bits(1, 3).Bits(1, 3).Bits(1, 3);
    overfullByOne.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(0, 4).Bits(1, 3).Bits(1, 3).Bits(1, 3).Bits(0, 3);
    repeatPastEnd.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(0, 4).Bits(0, 3).Bits(0, 3).Bits(1, 3).Bits(1, 3)
        .Code(1, 1).Bits(127, 7).Code(1, 1).Bits(127, 7);  // 276 zeros for 258 lengths
    // A code-length code without a single code.
    undefinedCode.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(0, 4).Bits(0, 3).Bits(0, 3).Bits(0, 3).Bits(0, 3);

    Bytes badChecksum = Compress(Mixed(1000, 5), kWays[2]);
    badChecksum.back() ^= 1;
    // Each message once: a check switched off must make its case fail (tests/mutation.py switches each off in turn).
    const struct {
        const char* fault;
        Bytes stream;
        const char* reason;
    } cases[] = {
        {"one byte fewer than a header and a checksum", Bytes{0x78, 0x9C, 0x03, 0x00, 0x00},
         "the compressed data is too short for a zlib stream"},
        {"not deflate", WithHeader(0x79, 0x18), "the compressed data is not deflate"},
        {"a window over 32 KiB", WithHeader(0x88, 0x1C), "the compressed data is not deflate"},
        {"the header's check", WithHeader(0x78, 0x9D), "the zlib header's check fails"},
        {"a preset dictionary", WithHeader(0x78, 0xBB), "the compressed data needs a preset dictionary"},
        {"a block that ends where the checksum starts", Bytes{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00},
         "the compressed data ends before its checksum"},
        {"a stored block longer than the stream", storedTooLong.Stream(), "the compressed data ends early"},
        {"a checksum that disagrees", badChecksum, "the decompressed data does not match its checksum"},
        {"a distance back past the start", backPastStart.Stream(), "a distance back past the start of the data"},
        {"the length symbol 286", unusedLength.Stream({'a'}), "a length code that deflate does not use"},
        {"the distance symbol 30", unusedDistance.Stream({'a'}), "a distance code that deflate does not use"},
        {"the distance symbol 31", unusedDistance31.Stream({'a'}), "a distance code that deflate does not use"},
        {"block type 3", reservedBlock.Stream(), "a compressed block of the reserved type 3"},
        {"a stored length that fails its check", storedCheck.Stream(hello), "a stored block's length and its check disagree"},
        {"287 literal/length codes", tooManyCodes.Stream(), "a dynamic block with too many codes"},
        {"31 distance codes", tooManyDistances.Stream(), "a dynamic block with too many codes"},
        {"a repeat before the first length", repeatFirst.Stream(), "a dynamic block repeats a code length before the first"},
        {"no end-of-block code", noEnd.Stream(), "a dynamic block without an end-of-block code"},
        {"an over-full code", overfull.Stream(), "a Huffman code has more codes than its lengths allow"},
        {"three codes of one bit", overfullByOne.Stream(), "a Huffman code has more codes than its lengths allow"},
        {"a repeat past the last length", repeatPastEnd.Stream(), "a dynamic block repeats past its code lengths"},
        {"no code at all", undefinedCode.Stream(), "a Huffman code that the block does not define"},
    };
    for (const auto& c : cases) EXPECT_EQ(Refusal(c.stream), c.reason) << c.fault;
}

// A stored block's length starts at the byte after its header, also where the header ends one bit into a byte.
TEST(Inflate, StartsAStoredBlockAtTheByteAfterItsHeader) {
    BitWriter bits;
    bits.Bits(0, 1).Bits(1, 2);  // a fixed block, not the last: 3 bits
    for (int i = 0; i < 4; ++i) FixedSymbol(bits, 200);  // 36
    FixedSymbol(bits, 256);  // 7: the stored block's header takes bits 46 to 48
    const Bytes hello{'h', 'e', 'l', 'l', 'o'};
    bits.Bits(1, 1).Bits(0, 2).Bits(0, 7).Bits(5, 16).Bits(5 ^ 0xFFFF, 16);
    for (const std::uint8_t byte : hello) bits.Bits(byte, 8);
    const Bytes made{200, 200, 200, 200, 'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(png::Inflate(bits.Stream(made), 100), made);
}

// No code is longer than 15 bits: after 15 bits that are no code, the code is known to be undefined, also where the
// data ends right there.
TEST(Inflate, KnowsACodeUndefinedAfterFifteenBits) {
    BitWriter bits;
    FixedSymbol(bits.Bits(0, 1).Bits(1, 2), 256);  // two empty fixed blocks: 20 bits
    FixedSymbol(bits.Bits(0, 1).Bits(1, 2), 256);
    // A dynamic block whose code-length code has no code (29 bits), then the 15 bits read as its first code.
    bits.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(0, 4).Bits(0, 3).Bits(0, 3).Bits(0, 3).Bits(0, 3).Bits(0, 15);
    EXPECT_EQ(Refusal(bits.StreamWithoutChecksum()), "a Huffman code that the block does not define");
}

// A code one code too full only at its longest length, 15 bits: codes of 1 to 14 bits, one each, leave room for two
// of 15, and there are three.
TEST(Inflate, RefusesACodeOverFullByOneAtTheLongestLength) {
    BitWriter bits;
    bits.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(15, 4);  // 257 literal/length codes, 1 distance code
    // The code-length code: 5 bits for 0 to 15 and 18 (codes 0 to 15 and 16), none for 16 and 17.
    for (const int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15})
        bits.Bits(symbol == 16 || symbol == 17 ? 0 : 5, 3);
    for (unsigned length = 1; length <= 14; ++length) bits.Code(length, 5);  // symbols 0 to 13
    bits.Code(15, 5).Code(15, 5);                                           // 14 and 15
    bits.Code(16, 5).Bits(127, 7).Code(16, 5).Bits(91, 7);                  // 240 zeros: 16 to 255
    bits.Code(15, 5);                                                       // the end of block, 256
    bits.Code(0, 5);                                                        // the one distance code: none
    EXPECT_EQ(Refusal(bits.Stream()), "a Huffman code has more codes than its lengths allow");
}

// A match may reach back to the very first byte: the limit of the distance check is the data made so far, not one less.
TEST(Inflate, CopiesAMatchFromTheVeryFirstByte) {
    BitWriter bits;
    FixedSymbol(FixedSymbol(FixedSymbol(FixedSymbol(bits.Bits(1, 1).Bits(1, 2), 'a'), 'b'), 257).Code(1, 5), 256);  // "ab", 3 at 2
    const Bytes made{'a', 'b', 'a', 'b', 'a'};
    EXPECT_EQ(png::Inflate(bits.Stream(made), 100), made);
}

}  // namespace
