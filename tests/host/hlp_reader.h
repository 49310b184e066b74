// A reader of Windows Help 3.1 files for the tests, written from the format's public description
// and kept apart from the writer in tools/helpgen: it finds internal files through the directory's
// B+ tree, reads |SYSTEM, |FONT and |CONTEXT, and walks |TOPIC record by record.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hlp {

using Bytes = std::vector<std::uint8_t>;

struct BadFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Jump {
    std::int32_t hash = 0;
    std::string text;  // code page 932, as stored
};

// One topic as the viewer shows it. `text` holds its paragraphs, each ended by "\n"; tabs are
// "\t", and text in a bold font is wrapped in "*".
struct Page {
    std::string title;
    std::uint32_t place = 0;  // block * 0x8000 + characters before it in the block
    std::string text;
    std::vector<Jump> jumps;
};

struct HelpFile {
    std::map<std::string, Bytes> files;  // internal files by name, without their headers
    std::string title;
    std::string mainCaption;  // from the description of the window called "main"
    int charset = -1;
    std::uint32_t contents = 0xFFFFFFFF;
    std::map<std::int32_t, std::uint32_t> contexts;  // context hash: topic place
    std::vector<Page> pages;

    // The page a jump with this hash opens; nullptr when |CONTEXT has no such hash or no page
    // sits at its place.
    const Page* Target(std::int32_t hash) const;
    const Page* PageAt(std::uint32_t place) const;
};

HelpFile Read(const Bytes& file);

// The viewer's hash of a context name.
std::int32_t ContextHash(std::string_view name);

// Code page 932 text as UTF-8 (through iconv).
std::string Utf8(const std::string& cp932);

}  // namespace hlp
