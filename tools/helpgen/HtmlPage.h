// The usage help as one self-contained HTML page: UTF-8, no script, nothing fetched (the
// pictures are embedded as data: URIs), each topic a section whose id is its context name, each
// jump an in-page link to that section.
#pragma once

#include <string>
#include <vector>

#include "../common/Bytes.h"
#include "HelpDocument.h"

namespace helpgen {

// `document` holds the page's texts (UTF-8); `pictures` the PNG files that rows name by index.
// Throws SourceError for a row whose picture is not there.
std::string WriteHtmlPage(const HelpDocument& document, const std::vector<tools::Bytes>& pictures);

}  // namespace helpgen
