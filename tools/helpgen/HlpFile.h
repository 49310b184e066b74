// The Windows Help 3.1 file format (.hlp), written from a help document whose texts are already
// in the file's code page: the file header, the internal directory (a B+ tree), |SYSTEM (title,
// contents topic, main window caption, character set), |FONT, |CONTEXT (context hashes to topics) and |TOPIC
// (uncompressed 4 KB topic blocks of topic headers and paragraphs).
#pragma once

#include <cstdint>
#include <string_view>

#include "../common/Bytes.h"
#include "HelpDocument.h"

namespace helpgen {

// The number the viewer finds a topic by: jumps carry it, |CONTEXT maps it to the topic.
std::int32_t ContextHash(std::string_view contextName);

// `charset` is the Windows character set of the texts (128 for Shift-JIS). Throws SourceError
// when the document cannot be written: two context names with one hash, a paragraph longer
// than a topic block.
tools::Bytes WriteHlpFile(const HelpDocument& document, unsigned charset);

}  // namespace helpgen
