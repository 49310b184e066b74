// The contact sheet: every picture and icon image, at 1x and enlarged, on white and on dark, with
// captions, for people to look at (docs/contact-sheet.png).
#pragma once

#include <vector>

#include "Icon.h"
#include "Image.h"
#include "Pictures.h"

namespace picturegen {

Image contactSheet(const std::vector<SmallSet>& small, const std::vector<Image>& large,
                   const std::vector<SixteenColourIcon>& sixteenColourIcons, const std::vector<SoftIcon>& softIcons);

}  // namespace picturegen
