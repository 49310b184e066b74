// The contact sheet's own small font: 5 x 7 letters, drawn enlarged, and the filled rectangles they
// are made of.
#pragma once

#include <string_view>

#include "Image.h"

namespace picturegen {

inline constexpr int TextZoom = 2;
inline constexpr int LineHeight = 7 * TextZoom;

void fillRect(Image& sheet, int left, int top, int width, int height, Rgb colour);

// `text` in the ink colour with its top left corner at (left, top); characters the font lacks are
// left blank.
void drawText(Image& sheet, int left, int top, std::string_view text);

}  // namespace picturegen
