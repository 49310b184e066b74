// The test reader of .hlp files. Every check that a viewer would trip over raises BadFile.
#include "hlp_reader.h"

#include <cstring>
#include <iconv.h>

namespace hlp {

namespace {

// Parses a Windows Help 3.1 file held in memory into a HelpFile and throws BadFile at the first
// inconsistency. Cursor does the reading: it walks little-endian values between two offsets and
// refuses to pass the second, and it only refers to the bytes, which must outlive it. Read cuts
// the internal files out through the directory tree, takes settings from |SYSTEM and places from
// |CONTEXT, then loads the fonts, because TopicReader needs them to mark bold text. Target joins
// the results: a hash gives a place, and the place gives a page.
class Cursor {
public:
    Cursor(const Bytes& bytes, std::size_t at, std::size_t end) : bytes_(bytes), at_(at), end_(end) {
        if (end > bytes.size() || at > end) throw BadFile("a range outside its file");
    }
    unsigned Byte() {
        Need(1);
        return bytes_[at_++];
    }
    unsigned Word() {
        // The low byte gets its own statement because C++ leaves the order of evaluation of the
        // two sides of | open.
        const unsigned low = Byte();
        return low | Byte() << 8;
    }
    std::uint32_t Dword() {
        const std::uint32_t low = Word();
        return low | static_cast<std::uint32_t>(Word()) << 16;
    }
    // Consumes the terminating zero but leaves it out of the result; a string with no zero before
    // the end throws.
    std::string Zstring() {
        std::string s;
        for (unsigned c = Byte(); c; c = Byte()) s += static_cast<char>(c);
        return s;
    }
    std::string Take(std::size_t n) {
        Need(n);
        std::string s(bytes_.begin() + at_, bytes_.begin() + at_ + n);
        at_ += n;
        return s;
    }
    void Skip(std::size_t n) {
        Need(n);
        at_ += n;
    }
    // At the end this gives 0x100, whose bit 0 is clear, so a compressed number there takes its
    // short form and the read itself throws.
    unsigned Peek() const { return at_ < end_ ? bytes_[at_] : 0x100; }
    std::size_t At() const { return at_; }
    bool AtEnd() const { return at_ >= end_; }

    // The compressed numbers of topic records: bit 0 of the first byte chooses the long form.
    int CompressedShort() { return (Peek() & 1) ? (static_cast<int>(Word()) - 0x8001) / 2 : (static_cast<int>(Byte()) - 0x80) / 2; }
    // Unsigned numbers have no bias: the byte 0x0A gives 5, and the bytes 03 02 form the word
    // 0x0203, which gives 257.
    unsigned CompressedUshort() { return (Peek() & 1) ? Word() / 2 : Byte() / 2; }
    // Here the short form is already a word, biased by 0x8000: the bytes 02 80 form 0x8002, which
    // gives 1.
    long CompressedLong() {
        return (Peek() & 1) ? (static_cast<long>(Dword()) - 0x80000001L) / 2 : (static_cast<long>(Word()) - 0x8000) / 2;
    }

private:
    void Need(std::size_t n) const {
        if (at_ + n > end_) throw BadFile("read past the end of a structure");
    }
    const Bytes& bytes_;
    std::size_t at_, end_;
};

// Context hashes are kept and ordered as signed numbers, so 0xFFFFFFF0 sorts before 1.
std::int32_t Signed(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// An internal file: its header (reserved space, used space, flags) and the bytes it uses.
Bytes InternalFile(const Bytes& file, std::uint32_t offset) {
    Cursor c(file, offset, file.size());
    const std::uint32_t reserved = c.Dword(), used = c.Dword();
    c.Byte();
    // The reserved size includes the 9 header bytes (4 + 4 + 1): 100 used bytes in 108 reserved
    // ones are refused, in 109 they fit.
    if (used + 9 > reserved || offset + reserved > file.size()) throw BadFile("an internal file does not fit");
    return Bytes(file.begin() + offset + 9, file.begin() + offset + 9 + used);
}

// Visits every leaf entry of a B+ tree in key order; `entry` reads one entry at the cursor.
template <typename ReadEntry>
void WalkBTree(const Bytes& tree, ReadEntry entry) {
    Cursor h(tree, 0, tree.size());
    if (h.Word() != 0x293B) throw BadFile("not a B+ tree");
    h.Word();  // flags
    const unsigned pageSize = h.Word();
    h.Skip(16);  // structure
    h.Word();
    h.Word();
    unsigned page = h.Word();  // root
    h.Word();
    const unsigned pages = h.Word(), levels = h.Word();
    const std::uint32_t total = h.Dword();
    // The size of the header just read: 6 bytes, the 16 skipped, six words and a dword. Page 0
    // starts here.
    const std::size_t first = 38;
    if (first + static_cast<std::size_t>(pages) * pageSize > tree.size()) throw BadFile("B+ tree pages missing");
    // With one level the root is itself a leaf and the loop does not run; with three it takes two
    // steps down.
    for (unsigned level = 1; level < levels; ++level) {  // down the leftmost edge of the index pages
        Cursor p(tree, first + static_cast<std::size_t>(page) * pageSize, tree.size());
        p.Word();
        p.Word();
        page = p.Word();  // the page before the first key
    }
    std::uint32_t seen = 0;
    // From the leftmost leaf the walk follows the links to the next page, without going back to
    // the index, until 0xFFFF.
    while (page != 0xFFFF) {
        if (page >= pages) throw BadFile("a B+ tree page number out of range");
        const std::size_t start = first + static_cast<std::size_t>(page) * pageSize;
        // The cursor ends with its page, so an entry that runs over throws instead of reading on
        // into the next page.
        Cursor p(tree, start, start + pageSize);
        p.Word();  // unused bytes
        const unsigned entries = p.Word();
        p.Word();  // previous page
        page = p.Word();
        for (unsigned i = 0; i < entries; ++i, ++seen) entry(p);
    }
    // The count in the header catches a leaf chain that leaves out pages or visits too many.
    if (seen != total) throw BadFile("the B+ tree's entry count is wrong");
}

struct FontInfo {
    bool bold = false;
};

// The result is in descriptor order, since the font command in a paragraph gives an index into it.
// A descriptor takes 11 bytes: attributes, 2 skipped, the face number, 6 skipped.
std::vector<FontInfo> ReadFonts(const Bytes& font) {
    Cursor c(font, 0, font.size());
    const unsigned faces = c.Word(), descriptors = c.Word(), faceAt = c.Word(), descriptorAt = c.Word();
    if (!faces || descriptorAt < faceAt) throw BadFile("|FONT header");
    std::vector<FontInfo> fonts;
    Cursor d(font, descriptorAt, font.size());
    for (unsigned i = 0; i < descriptors; ++i) {
        const unsigned attributes = d.Byte();
        d.Skip(2);
        if (d.Word() >= faces) throw BadFile("a font names a face that is not there");
        d.Skip(6);
        fonts.push_back({(attributes & 1) != 0});
    }
    return fonts;
}

class TopicReader {
public:
    TopicReader(const Bytes& topic, const std::vector<FontInfo>& fonts) : fonts_(fonts) {
        // Uncompressed 4 KB blocks: a 12-byte header, then data; places count from the block's start.
        for (std::size_t block = 0; block * 0x1000 < topic.size(); ++block)
            blocks_.emplace_back(topic.begin() + block * 0x1000 + 12,
                                 topic.begin() + std::min(topic.size(), (block + 1) * 0x1000));
    }

    // Follows the chain of records from the first one, right after the first block's header, until
    // a next place of 0xFFFFFFFF. A topic header opens a page, and the paragraphs after it add to
    // that page.
    std::vector<Page> Pages() {
        std::vector<Page> pages;
        std::size_t block = 0;
        unsigned characters = 0;
        std::uint32_t place = 12, previous = 0xFFFFFFFF;
        for (int guard = 0; place != 0xFFFFFFFF; ++guard) {
            if (guard > 100000) throw BadFile("the topic records loop");
            // A record place counts 0x4000 per block, though a block holds only 0x1000 bytes:
            // 0x4010 is block 1, index 4 of its data. An offset below 12 wraps to a huge number,
            // which the next check refuses.
            const std::size_t b = place / 0x4000, offset = place % 0x4000 - 12;
            if (b >= blocks_.size() || offset >= blocks_[b].size()) throw BadFile("a record place outside |TOPIC");
            // Page places count characters from the start of the block, so the count restarts with
            // each new one.
            if (b != block) block = b, characters = 0;
            const Bytes& data = blocks_[b];
            Cursor r(data, offset, data.size());
            const std::uint32_t size = r.Dword(), length2 = r.Dword(), prev = r.Dword(), next = r.Dword(),
                                length1 = r.Dword();
            const unsigned type = r.Byte();
            if (prev != previous) throw BadFile("a record's previous place is wrong");
            // The fixed part of a record is 21 bytes, five dwords and the type. The whole record
            // must lie within one block, and size >= length1 keeps the subtraction below from
            // wrapping.
            if (length1 < 21 || size < length1 || offset + size > data.size()) throw BadFile("record sizes");
            if (size - length1 != length2) throw BadFile("text that is compressed, which this reader does not expect");
            const std::size_t textAt = offset + length1;
            if (type == 0x02) {
                Cursor h(data, offset + 21, textAt);
                h.Skip(20);
                const std::uint32_t scroll = h.Dword();
                if (scroll != next) throw BadFile("a topic's text does not start after its header");
                // This place uses 0x8000 per block, unlike the record places: block 2 with 150
                // characters before the topic gives 0x10096. |CONTEXT values are compared with it.
                // The title keeps all length2 bytes, zeros included.
                pages.push_back({Cursor(data, textAt, textAt + length2).Take(length2), static_cast<std::uint32_t>(b * 0x8000 + characters), {}, {}});
            } else if (type == 0x20) {
                if (pages.empty()) throw BadFile("text before the first topic header");
                characters += Paragraph(data, offset + 21, textAt, textAt + length2, pages.back());
            } else {
                throw BadFile("a record of type " + std::to_string(type));
            }
            previous = place;
            place = next;
        }
        return pages;
    }

private:
    // Reads one paragraph into `page`; returns its character count.
    unsigned Paragraph(const Bytes& data, std::size_t commandsAt, std::size_t textAt, std::size_t textEnd, Page& page) {
        Cursor c(data, commandsAt, textAt);
        c.CompressedLong();
        const unsigned length = c.CompressedUshort();
        c.Skip(4);
        // Each set bit announces an optional field. The values are not used, but the fields vary
        // in length and must be read for the cursor to arrive at the first command.
        const unsigned bits = c.Word();
        if (bits & 0x0001) c.CompressedLong();
        for (unsigned bit : {0x0002u, 0x0004u, 0x0008u, 0x0010u, 0x0020u, 0x0040u})
            if (bits & bit) c.CompressedShort();
        if (bits & 0x0100) c.Skip(3);
        if (bits & 0x0200) {
            const int tabs = c.CompressedShort();
            for (int i = 0; i < tabs; ++i)
                if (c.CompressedUshort() & 0x4000) c.CompressedUshort();
        }
        // Commands and text run in parallel: each command except 0xFF is preceded by one
        // zero-ended piece of text, often empty. With the pieces "" and "Hello", the commands 0x80
        // (a plain font), 0x82, 0xFF give "Hello\n" and a count of 6.
        Cursor text(data, textAt, textEnd);
        unsigned counted = 0;
        bool bold = false;
        Jump* jump = nullptr;
        std::string& out = page.text;
        for (;;) {
            const unsigned command = c.Byte();
            if (command == 0xFF) break;
            const std::string piece = text.Zstring();
            counted += static_cast<unsigned>(piece.size());
            out += piece;
            // The piece comes before its command takes effect, so the text ahead of 0x89 still
            // belongs to the jump and the text ahead of 0xE3 does not.
            if (jump) jump->text += piece;
            switch (command) {
            case 0x80: {
                const unsigned font = c.Word();
                if (font >= fonts_.size()) throw BadFile("a font that |FONT does not have");
                // A star goes out only when boldness changes, so two bold fonts in a row give one
                // run. Stars are not counted, as they are not in the file.
                if (fonts_[font].bold != bold) out += '*';
                bold = fonts_[font].bold;
                break;
            }
            case 0x82:  // the end of the paragraph, which also ends its fonts
                out += bold ? "*\n" : "\n";
                bold = false;
                ++counted;
                break;
            case 0x83: out += '\t', ++counted; break;
            case 0xE3:
                page.jumps.push_back({Signed(c.Dword()), {}});
                // Adding to the vector may move its elements, so the pointer is taken anew after
                // each push_back, the only place where it grows.
                jump = &page.jumps.back();
                break;
            case 0x89:
                if (!jump) throw BadFile("the end of a hot spot that did not start");
                jump = nullptr;
                break;
            default: throw BadFile("formatting command " + std::to_string(command));
            }
        }
        if (bold) throw BadFile("a paragraph without its end");
        if (!text.AtEnd()) throw BadFile("text left after a paragraph's commands");
        // The count is in bytes, plus one for each tab and paragraph end, so a two-byte character
        // counts as two.
        if (counted != length) throw BadFile("a paragraph's character count is wrong");
        return counted;
    }

    const std::vector<FontInfo>& fonts_;
    std::vector<Bytes> blocks_;
};

}  // namespace

// Only an exact match counts, and the first page wins if two share a place. The pointer leads into
// `pages` and is valid only as long as that vector is unchanged.
const Page* HelpFile::PageAt(std::uint32_t place) const {
    for (const Page& page : pages)
        if (page.place == place) return &page;
    return nullptr;
}

const Page* HelpFile::Target(std::int32_t hash) const {
    const auto context = contexts.find(hash);
    return context == contexts.end() ? nullptr : PageAt(context->second);
}

HelpFile Read(const Bytes& file) {
    HelpFile help;
    Cursor header(file, 0, file.size());
    if (header.Dword() != 0x00035F3F) throw BadFile("not a help file");
    const std::uint32_t directory = header.Dword();
    header.Dword();
    if (header.Dword() != file.size()) throw BadFile("the header's file size is wrong");

    std::string lastName;
    WalkBTree(InternalFile(file, directory), [&](Cursor& c) {
        const std::string name = c.Zstring();
        // The order is strict, so a repeated name is refused as well.
        if (!lastName.empty() && !(lastName < name)) throw BadFile("directory names out of order");
        lastName = name;
        help.files[name] = InternalFile(file, c.Dword());
    });
    // Must come before the lookups below, since operator[] would quietly add an empty file for a
    // missing name.
    for (const char* needed : {"|SYSTEM", "|FONT", "|CONTEXT", "|TOPIC"})
        if (!help.files.count(needed)) throw BadFile(std::string("no ") + needed);

    const Bytes& system = help.files["|SYSTEM"];
    Cursor s(system, 0, system.size());
    if (s.Word() != 0x036C || s.Word() != 21 || s.Word() != 1) throw BadFile("not a Windows Help 3.1 |SYSTEM");
    s.Dword();
    if (s.Word() != 0) throw BadFile("compressed topics");
    while (!s.AtEnd()) {
        const unsigned type = s.Word(), size = s.Word();
        // Each record gets its own cursor, so no field can run into the next record, and s.Skip
        // moves on by the full size however little was read.
        Cursor record(system, s.At(), s.At() + size);
        if (type == 1) help.title = record.Zstring();
        if (type == 3) help.contents = record.Dword();
        if (type == 6) {
            if (size != 90) throw BadFile("a window description of the wrong size");
            const unsigned given = record.Word();
            record.Skip(10);
            // Names and captions sit in fixed-width fields; c_str() cuts them at the first zero.
            // The fields read make up 72 of the 90 bytes.
            const std::string name = record.Take(9).c_str();
            const std::string caption = record.Take(51).c_str();
            if (name == "main" && (given & 0x0004)) help.mainCaption = caption;
        }
        if (type == 11) help.charset = static_cast<int>(record.Word());
        s.Skip(size);
    }

    // A flag is needed because hashes may be negative: a first hash of -5 would fail against the
    // initial 0.
    bool first = true;
    std::int32_t lastHash = 0;
    WalkBTree(help.files["|CONTEXT"], [&](Cursor& c) {
        const std::int32_t hash = Signed(c.Dword());
        if (!first && !(lastHash < hash)) throw BadFile("context hashes out of order");
        first = false;
        lastHash = hash;
        help.contexts[hash] = c.Dword();
    });

    // TopicReader keeps a reference to this vector, so it has to live until Pages returns.
    const std::vector<FontInfo> fonts = ReadFonts(help.files["|FONT"]);
    help.pages = TopicReader(help.files["|TOPIC"], fonts).Pages();
    return help;
}

std::int32_t ContextHash(std::string_view name) {
    // Letters count 17-42 whatever their case, "1"-"9" count 1-9, "0" 10, "." 12, "_" 13.
    static constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz";
    // Unsigned, so that long names wrap modulo 2^32 instead of overflowing a signed number. For
    // "a_1" it goes 17, 17 * 43 + 13 = 744, 744 * 43 + 1 = 31993.
    std::uint32_t hash = 0;
    for (char c : name) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        std::uint32_t value = 0;
        if (const std::size_t letter = Letters.find(lower); letter != std::string_view::npos) value = 17 + letter;
        else if (c >= '1' && c <= '9') value = c - '0';
        else if (c == '0') value = 10;
        else if (c == '.') value = 12;
        else if (c == '_') value = 13;
        // Other characters are skipped without multiplying, so "a-b" and "ab" both give 749, and
        // an empty name gives 0.
        if (value) hash = hash * 43 + value;
    }
    return Signed(hash);
}

std::string Utf8(const std::string& cp932) {
    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no CP932");
    // Three bytes for each input byte is the worst case: half-width katakana take one byte in code
    // page 932 and three in UTF-8.
    std::string in = cp932, out(cp932.size() * 3 + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size(), room = out.size();
    const std::size_t result = iconv(converter, &from, &left, &to, &room);
    // Closed before the result is checked, so that the throw below does not leak the converter.
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) throw BadFile("text that is not code page 932");
    // iconv lowers `room` by what it writes, so the difference is the length of the converted
    // text.
    out.resize(out.size() - room);
    return out;
}

}  // namespace hlp
