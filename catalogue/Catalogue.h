// The fixed emoticon catalogue and the rule that turns an entry's code list into clipboard text.
// Free of user-interface code: the palette, the tray menu and the tests all read it from here.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace catalogue {

struct Emoticon {
    std::string_view caption;  // English name shown beside the picture
    std::string_view codes;    // every code for it, preferred first, separated by blanks
    int imageIndex;            // picture in both picture sets; equals the entry's position
};

inline constexpr std::size_t Count = 23;

// Entry n shows picture n of both picture sets and is tray menu item n.
extern const std::array<Emoticon, Count> Emoticons;

// The text a copy puts on the clipboard: the code list up to and including its first blank
// (the preferred code and the blank after it, so it can be pasted straight into a sentence).
// A code list without a blank is copied whole.
std::string_view CopiedText(std::string_view codes);

}  // namespace catalogue
