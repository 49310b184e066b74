// Code page 932 lookup, built once from the table of double-byte rows.
#include "Cp932.h"

#include <cstdint>
#include <unordered_map>

namespace helpgen {

namespace {

// 63 trail bytes from 0x40 to 0x7E and 125 from 0x80 to 0xFC.
constexpr int TrailsPerRow = 188;

// Skips 0x7F, which is no trail byte: position 62 gives 0x7E and position 63 gives 0x80.
unsigned TrailByte(int position) { return position < 0x3F ? 0x40 + position : 0x41 + position; }

std::unordered_map<char32_t, std::uint16_t> DoubleByteCodes() {
    std::unordered_map<char32_t, std::uint16_t> codes;
    for (const Cp932Row& row : Cp932Rows) {
        const std::string text = row.characters;
        std::size_t at = 0;
        for (int position = 0; position < TrailsPerRow && at < text.size(); ++position) {
            const std::optional<char32_t> c = NextUtf8(text, at);
            // Blanks still use up a position, which keeps later characters on their trail bytes.
            // emplace keeps the first code when a character occurs twice, so row order decides.
            if (c && *c != U' ') codes.emplace(*c, static_cast<std::uint16_t>(row.lead << 8 | TrailByte(position)));
        }
    }
    return codes;
}

}  // namespace

std::optional<std::string> ToCp932(char32_t character) {
    if (character < 0x80) return std::string(1, static_cast<char>(character));
    if (character >= 0xFF61 && character <= 0xFF9F)  // half-width katakana
        return std::string(1, static_cast<char>(0xA1 + (character - 0xFF61)));
    // Built on the first call that gets this far, then shared.
    static const std::unordered_map<char32_t, std::uint16_t> codes = DoubleByteCodes();
    const auto found = codes.find(character);
    if (found == codes.end()) return std::nullopt;
    return std::string{static_cast<char>(found->second >> 8), static_cast<char>(found->second & 0xFF)};
}

// On failure, including at the end of the text, `at` stays where it was.
std::optional<char32_t> NextUtf8(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned first = byte(at);
    int length = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return std::nullopt;
    // Keeps the lead byte's payload bits: E3 81 82 starts as 3, becomes 0xC1, then 0x3042.
    char32_t c = length == 1 ? first : first & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
        c = c << 6 | (byte(at + i) & 0x3F);
    }
    // Indexed by length, this rejects overlong forms such as C0 80.
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < Smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    at += length;
    return c;
}

}  // namespace helpgen
