// Decompression of zlib streams: the wrapper (a two-byte header, an Adler-32 checksum at the end) and the
// deflate blocks inside it.
#include "Inflate.h"

#include <algorithm>
#include <array>
#include <utility>

namespace png {

namespace {

constexpr int kMaxCodeLength = 15;
constexpr int kLiteralLengthSymbols = 288;  // 286 used; the fixed code also gives lengths to two more
constexpr int kDistanceSymbols = 32;        // 30 used; the fixed code also gives lengths to two more
constexpr unsigned kEndOfBlock = 256;

// The lengths (symbols 257 to 285) and distances (0 to 29): the smallest of each, and how many extra bits follow.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                         33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtraBits = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the lengths of the code-length code.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// Reads the stream's bits, least significant bit of each byte first.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    unsigned Bits(int count) {
        while (held_ < count) {
            if (next_ == bytes_.size()) throw FormatError("the compressed data ends early");
            buffer_ |= static_cast<std::uint32_t>(bytes_[next_++]) << held_;
            held_ += 8;
        }
        const unsigned value = buffer_ & ((1u << count) - 1);
        buffer_ >>= count;
        held_ -= count;
        return value;
    }
    // Stored blocks and the checksum start at a byte boundary.
    void SkipToByte() { Bits(held_ % 8); }
    std::size_t BytesUsed() const { return next_ - static_cast<std::size_t>(held_ / 8); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t next_ = 0;
    std::uint32_t buffer_ = 0;
    int held_ = 0;
};

// A canonical Huffman code given by the length of each symbol's code (0: the symbol does not occur).
class HuffmanCode {
public:
    HuffmanCode(const std::uint8_t* lengths, int symbolCount) {
        for (int symbol = 0; symbol < symbolCount; ++symbol) ++countOfLength_[lengths[symbol]];
        // Each length may take at most the codes the shorter ones left free.
        int free = 1;
        for (int length = 1; length <= kMaxCodeLength; ++length) {
            free = free * 2 - countOfLength_[length];
            if (free < 0) throw FormatError("a Huffman code has more codes than its lengths allow");
        }
        std::array<int, kMaxCodeLength + 2> firstIndex{};
        for (int length = 1; length <= kMaxCodeLength; ++length)
            firstIndex[length + 1] = firstIndex[length] + countOfLength_[length];
        for (int symbol = 0; symbol < symbolCount; ++symbol)
            if (lengths[symbol] != 0) symbols_[firstIndex[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
    }

    // Codes of one length are consecutive numbers, in the order of their symbols, and follow the shorter
    // codes' last one, doubled: read a bit at a time until the code read so far is one of its length.
    unsigned Decode(BitReader& bits) const {
        int code = 0, first = 0, index = 0;
        for (int length = 1; length <= kMaxCodeLength; ++length) {
            code |= static_cast<int>(bits.Bits(1));
            const int count = countOfLength_[length];
            if (code - first < count) return symbols_[index + code - first];
            index += count;
            first = (first + count) * 2;
            code *= 2;
        }
        throw FormatError("a Huffman code that the block does not define");
    }

private:
    std::array<int, kMaxCodeLength + 1> countOfLength_{};
    std::array<std::uint16_t, kLiteralLengthSymbols> symbols_{};
};

class Inflater {
public:
    Inflater(std::span<const std::uint8_t> data, std::size_t maxSize) : bits_(data), maxSize_(maxSize) {}

    void Run() {
        bool last = false;
        while (!last) {
            last = bits_.Bits(1) != 0;
            switch (bits_.Bits(2)) {
            case 0: StoredBlock(); break;
            case 1: FixedBlock(); break;
            case 2: DynamicBlock(); break;
            default: throw FormatError("a compressed block of the reserved type 3");
            }
        }
        bits_.SkipToByte();
    }
    std::vector<std::uint8_t>& Output() { return output_; }
    std::size_t BytesUsed() const { return bits_.BytesUsed(); }

private:
    void Put(std::uint8_t byte) {
        if (output_.size() == maxSize_) throw FormatError("the compressed data holds more than the image");
        output_.push_back(byte);
    }

    void StoredBlock() {
        bits_.SkipToByte();
        const unsigned length = bits_.Bits(16);
        const unsigned complement = bits_.Bits(16);
        if ((length ^ 0xFFFFu) != complement) throw FormatError("a stored block's length and its check disagree");
        for (unsigned i = 0; i < length; ++i) Put(static_cast<std::uint8_t>(bits_.Bits(8)));
    }

    void FixedBlock() {
        static const auto codes = [] {
            std::array<std::uint8_t, kLiteralLengthSymbols + kDistanceSymbols> lengths{};
            for (int symbol = 0; symbol < kLiteralLengthSymbols; ++symbol)
                lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
            for (int symbol = 0; symbol < kDistanceSymbols; ++symbol) lengths[kLiteralLengthSymbols + symbol] = 5;
            return std::pair{HuffmanCode(lengths.data(), kLiteralLengthSymbols),
                             HuffmanCode(lengths.data() + kLiteralLengthSymbols, kDistanceSymbols)};
        }();
        Symbols(codes.first, codes.second);
    }

    void DynamicBlock() {
        const int literalCount = static_cast<int>(bits_.Bits(5)) + 257;
        const int distanceCount = static_cast<int>(bits_.Bits(5)) + 1;
        const int codeLengthCount = static_cast<int>(bits_.Bits(4)) + 4;
        if (literalCount > 286 || distanceCount > 30) throw FormatError("a dynamic block with too many codes");
        std::array<std::uint8_t, 19> codeLengthLengths{};
        for (int i = 0; i < codeLengthCount; ++i) codeLengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(bits_.Bits(3));
        const HuffmanCode codeLengthCode(codeLengthLengths.data(), 19);

        // The literal/length and the distance code lengths form one sequence: a repeat may run from one into the other.
        std::array<std::uint8_t, 286 + 30> lengths{};
        const int total = literalCount + distanceCount;
        for (int filled = 0; filled < total;) {
            const unsigned symbol = codeLengthCode.Decode(bits_);
            if (symbol < 16) {
                lengths[filled++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t repeated = 0;
            unsigned times = 0;
            if (symbol == 16) {
                if (filled == 0) throw FormatError("a dynamic block repeats a code length before the first");
                repeated = lengths[filled - 1];
                times = 3 + bits_.Bits(2);
            } else if (symbol == 17) {
                times = 3 + bits_.Bits(3);
            } else {
                times = 11 + bits_.Bits(7);
            }
            if (filled + static_cast<int>(times) > total) throw FormatError("a dynamic block repeats past its code lengths");
            for (unsigned i = 0; i < times; ++i) lengths[filled++] = repeated;
        }
        if (lengths[kEndOfBlock] == 0) throw FormatError("a dynamic block without an end-of-block code");
        const HuffmanCode literals(lengths.data(), literalCount);
        const HuffmanCode distances(lengths.data() + literalCount, distanceCount);
        Symbols(literals, distances);
    }

    void Symbols(const HuffmanCode& literals, const HuffmanCode& distances) {
        for (;;) {
            const unsigned symbol = literals.Decode(bits_);
            if (symbol < 256) {
                Put(static_cast<std::uint8_t>(symbol));
                continue;
            }
            if (symbol == kEndOfBlock) return;
            const unsigned lengthIndex = symbol - 257;
            if (lengthIndex >= kLengthBase.size()) throw FormatError("a length code that deflate does not use");
            const unsigned length = kLengthBase[lengthIndex] + bits_.Bits(kLengthExtraBits[lengthIndex]);
            const unsigned distanceIndex = distances.Decode(bits_);
            if (distanceIndex >= kDistanceBase.size()) throw FormatError("a distance code that deflate does not use");
            const std::size_t distance = kDistanceBase[distanceIndex] + bits_.Bits(kDistanceExtraBits[distanceIndex]);
            if (distance > output_.size()) throw FormatError("a distance back past the start of the data");
            // Byte by byte: a copy may overlap the bytes it makes (a distance shorter than the length).
            for (unsigned i = 0; i < length; ++i) Put(output_[output_.size() - distance]);
        }
    }

    BitReader bits_;
    std::size_t maxSize_;
    std::vector<std::uint8_t> output_;
};

}  // namespace

std::uint32_t Adler32(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t kModulus = 65521;
    // The most bytes that can be summed before b could pass 32 bits.
    constexpr std::size_t kBlock = 5552;
    std::uint32_t a = 1, b = 0;
    for (std::size_t start = 0; start < bytes.size(); start += kBlock) {
        const std::size_t end = std::min(bytes.size(), start + kBlock);
        for (std::size_t i = start; i < end; ++i) {
            a += bytes[i];
            b += a;
        }
        a %= kModulus;
        b %= kModulus;
    }
    return b << 16 | a;
}

std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> stream, std::size_t maxSize) {
    if (stream.size() < 2 + 4) throw FormatError("the compressed data is too short for a zlib stream");
    const unsigned method = stream[0], flags = stream[1];
    if ((method & 0x0F) != 8 || (method >> 4) > 7) throw FormatError("the compressed data is not deflate");
    if ((method * 256 + flags) % 31 != 0) throw FormatError("the zlib header's check fails");
    if (flags & 0x20) throw FormatError("the compressed data needs a preset dictionary");
    Inflater inflater(stream.subspan(2), maxSize);
    inflater.Run();
    const std::size_t checksumAt = 2 + inflater.BytesUsed();
    if (stream.size() < checksumAt + 4) throw FormatError("the compressed data ends before its checksum");
    const std::uint32_t stated = static_cast<std::uint32_t>(stream[checksumAt]) << 24 |
                                 static_cast<std::uint32_t>(stream[checksumAt + 1]) << 16 |
                                 static_cast<std::uint32_t>(stream[checksumAt + 2]) << 8 | stream[checksumAt + 3];
    std::vector<std::uint8_t>& output = inflater.Output();
    if (Adler32(output) != stated) throw FormatError("the decompressed data does not match its checksum");
    return std::move(output);
}

}  // namespace png
