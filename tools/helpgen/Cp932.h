// Windows code page 932 (Shift-JIS as Windows writes it): Unicode characters to their bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace helpgen {

struct Cp932Row {
    unsigned char lead;
    const char* characters;  // UTF-8: the characters of trail bytes 40-7E and 80-FC, blank where unused
};
extern const std::vector<Cp932Row> Cp932Rows;

// The bytes code page 932 has for a character, or nothing when it has none.
std::optional<std::string> ToCp932(char32_t character);

// Decodes one UTF-8 character at `at` and moves past it; nothing when the bytes are not UTF-8.
std::optional<char32_t> NextUtf8(const std::string& text, std::size_t& at);

}  // namespace helpgen
