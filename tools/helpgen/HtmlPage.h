// The usage help as one self-contained HTML page: UTF-8, no script, nothing fetched (the
// pictures are embedded as data: URIs), each topic a section whose id is its context name, each
// jump an in-page link to that section.
#pragma once

#include <string>
#include <vector>

#include "../common/Bytes.h"
#include "HelpDocument.h"
#include "PictureStrip.h"

namespace helpgen {

// `document` holds the page's texts (UTF-8); `pictures` the pictures that rows name by index, each
// shown at 16 x 16 CSS pixels and sharp at two and three times that density.
// Throws SourceError for a row whose picture is not there.
std::string WriteHtmlPage(const HelpDocument& document, const std::vector<Picture>& pictures);

}  // namespace helpgen
