// The emoticons in palette order. Codes are separated by two blanks, except in "Smile D".
#include "Catalogue.h"

namespace catalogue {

// Supplies the fixed emoticon table and cuts the text to copy from a row's codes. Rows must stay
// numbered by position, 0 to 22; with fewer than Count rows it still compiles, leaving empty
// entries with index 0.
const std::array<Emoticon, Count> Emoticons = {{
    {"Smile", ":-)  :)", 0},
    {"Smile D", ":-D :D :-d :d :-> :>", 1},
    {"Smile O", ":-O  :o", 2},
    {"Smile P", ":-P  :p", 3},
    {"Wink", ";-)  ;)", 4},
    {"Sad", ":-(  :(  :-<  :<", 5},
    {"Crocked", ":-S  :S  :-s  :s", 6},
    {"Disgust", ":-|  :|", 7},
    {"Thumb Up", "(Y)  (y)", 8},
    {"Thumb Down", "(N)  (n)", 9},
    {"Love", "(L)  (l)", 10},
    {"UnLove", "(U)  (u)", 11},
    {"Lips", "(K)  (k)", 12},
    {"Gift", "(G)  (g)", 13},
    {"Rose", "(F)  (f)", 14},
    {"e-mail", "(E)  (e)", 15},
    {"Messenger", "(M)  (m)", 16},
    {"Female", "(X)  (x)", 17},
    {"Male", "(Z)  (z)", 18},
    {"Photo", "(P)  (p)", 19},
    {"Beer", "(B)  (b)", 20},
    {"Coctail", "(D)  (d)", 21},
    {"Vampire", ":-[  :[", 22},
}};

// Returns a view into the caller's text, valid only while that text lives. For ":-)  :)" the blank
// is at 3, so four characters are kept and the second blank is dropped.
std::string_view CopiedText(std::string_view codes) {
    const auto blank = codes.find(' ');
    return blank == std::string_view::npos ? codes : codes.substr(0, blank + 1);
}

}  // namespace catalogue
