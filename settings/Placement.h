// The window placement file (Grinlet.ini): cutting its bytes into lines, finding keys, reading and writing numbers.
// Free of user-interface code, so the host build tests it natively.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

struct Placement {
    int left = 0;
    int top = 0;
    int width = 120;
    int height = 300;

    friend bool operator==(const Placement&, const Placement&) = default;
};

// The largest file read as a placement file. One holds some 90 bytes; a larger file (a wrong file renamed, a damaged
// disk) is read as a file that cannot be opened, which leaves the defaults, and costs the start nothing.
inline constexpr std::size_t kLargestFile = 64 * 1024;

// CR LF, a lone CR and a lone LF each end one line; the text stops at the first NUL byte.
std::vector<std::string> SplitLines(std::string_view bytes);

// The text after the first "=" of the first line whose name equals key (ASCII case folded, untrimmed); "" when absent.
std::string ValueOf(const std::vector<std::string>& lines, std::string_view key);

// Signed decimal or "$"/"x"/"0x" hexadecimal after leading blanks; anything else gives fallback.
int StrToIntDef(std::string_view text, int fallback);

// Left, Top, Width and Height, each falling back to its default (`defaults`'s) when absent or malformed.
Placement ReadPlacement(const std::vector<std::string>& lines, const Placement& defaults = {});

// The whole file, CR LF after every line.
std::string WritePlacement(const Placement& p);

}  // namespace settings
