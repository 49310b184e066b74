// The rules of the window placement file: lines, key lookup, the number grammar, and the written layout.
#include "Placement.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace settings {

namespace {

// Reading goes in two steps: SplitLines cuts the raw bytes, then ReadPlacement fetches each of its
// four keys through ValueOf and turns the text into a number with StrToIntDef. A missing key needs
// no case of its own, because ValueOf then gives an empty string, which the number parsers reject
// like any malformed text. Each field thus falls back by itself and reading reports no error.
// WritePlacement produces text that this same path reads back to the same numbers.
constexpr char kCR = '\r';
constexpr char kLF = '\n';

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
    if (IsDecimalDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

std::string_view UpToFirstNul(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

// The prefix length when text starts with a hexadecimal prefix, else 0.
std::size_t HexPrefixLength(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) return 2;
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) return 1;
    return 0;
}

// Up to eight significant digits, read as a 32-bit pattern that is then taken as signed.
std::optional<int> ParseHexDigits(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t pattern = 0;
    int significant = 0;
    for (char c : digits) {
        const int value = HexDigitValue(c);
        if (value < 0) return std::nullopt;
        // Leading zeros do not use up the eight digits: "$0000000010" gives 16, and "$0" leaves
        // the pattern at 0.
        if (significant == 0 && value == 0) continue;
        if (++significant > 8) return std::nullopt;
        pattern = (pattern << 4) | static_cast<std::uint32_t>(value);
    }
    // The top bit becomes the sign: "$FFFFFFFF" gives -1.
    return static_cast<int>(pattern);
}

std::optional<int> ParseSignedDecimal(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // One beyond INT_MAX is still fine when negative: it is INT_MIN.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (!IsDecimalDigit(c)) return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checking after each digit keeps the magnitude small enough that the next multiplication
        // by ten cannot overflow 64 bits, however long the text.
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view bytes) {
    const std::string_view text = UpToFirstNul(bytes);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // An empty line is kept, but a line end that closes the text adds no line after it:
    // "A\r\n\nB\n" gives "A", "" and "B".
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end;
        // The CR is skipped before the LF, so CR LF counts as one end; LF CR counts as two.
        if (pos < text.size() && text[pos] == kCR) ++pos;
        if (pos < text.size() && text[pos] == kLF) ++pos;
    }
    return lines;
}

std::string ValueOf(const std::vector<std::string>& lines, std::string_view key) {
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // The first match decides, even when its value is empty or malformed; a later line with
        // the same key is not consulted.
        if (EqualIgnoringCase(std::string_view(line).substr(0, equals), key)) return line.substr(equals + 1);
    }
    return {};
}

int StrToIntDef(std::string_view text, int fallback) {
    // Text of blanks alone gives npos, which min turns into the full length; the empty rest then
    // yields the fallback.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    // A sign is accepted only in decimal: "-$10" has no prefix here, and the decimal parser stops
    // at the "$".
    const std::size_t prefix = HexPrefixLength(text);
    const std::optional<int> value =
        prefix > 0 ? ParseHexDigits(text.substr(prefix)) : ParseSignedDecimal(text);
    return value.value_or(fallback);
}

Placement ReadPlacement(const std::vector<std::string>& lines, const Placement& defaults) {
    Placement p = defaults;
    p.left = StrToIntDef(ValueOf(lines, "Left"), p.left);
    p.top = StrToIntDef(ValueOf(lines, "Top"), p.top);
    p.width = StrToIntDef(ValueOf(lines, "Width"), p.width);
    p.height = StrToIntDef(ValueOf(lines, "Height"), p.height);
    return p;
}

std::string WritePlacement(const Placement& p) {
    constexpr std::string_view kLineEnd = "\r\n";
    std::string file;
    auto addLine = [&](std::string_view line) {
        file += line;
        file += kLineEnd;
    };
    // Neither of the first two lines holds a "=", so ValueOf passes over them when the file is
    // read back.
    addLine("// Grinlet Init File  (Grinlet.ini)");
    addLine("");
    addLine("Left=" + std::to_string(p.left));
    addLine("Top=" + std::to_string(p.top));
    addLine("Width=" + std::to_string(p.width));
    addLine("Height=" + std::to_string(p.height));
    return file;
}

}  // namespace settings
