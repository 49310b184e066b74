// Writes the .hlp format. Every number in the file is little-endian. Positions inside |TOPIC
// come in two kinds: a record's place (block number * 0x4000 + offset in the block, counting
// the block's 12-byte header) and a topic's place (block number * 0x8000 + the number of
// characters of text in that block before the topic's header).
#include "HlpFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <stdexcept>

namespace helpgen {

using tools::Bytes;
using tools::put16;
using tools::put32;
using tools::put8;
using tools::putBytes;
using tools::putText;

namespace {

constexpr std::uint32_t None = 0xFFFFFFFF;

// Internal file header: the space it takes (header included), the bytes used, a flags byte.
Bytes InternalFile(const Bytes& content) {
    Bytes file;
    put32(file, static_cast<std::uint32_t>(content.size() + 9));
    put32(file, static_cast<std::uint32_t>(content.size()));
    put8(file, 4);
    putBytes(file, content);
    return file;
}

// A B+ tree small enough for one leaf page, which is then also its root. `entries` are already
// in key order and fit (callers check).
Bytes OneLeafBTree(std::string_view structure, unsigned flags, unsigned pageSize, const std::vector<Bytes>& entries) {
    Bytes page;
    for (const Bytes& entry : entries) putBytes(page, entry);
    if (page.size() + 8 > pageSize) throw std::logic_error("B+ tree entries do not fit one page");
    Bytes tree;
    put16(tree, 0x293B);  // B+ tree magic
    put16(tree, flags);
    put16(tree, pageSize);
    Bytes name(16, 0);
    std::copy(structure.begin(), structure.end(), name.begin());
    putBytes(tree, name);
    put16(tree, 0);                   // must be zero
    put16(tree, 0);                   // page splits
    put16(tree, 0);                   // root page
    put16(tree, 0xFFFF);              // must be -1
    put16(tree, 1);                   // pages
    put16(tree, 1);                   // levels
    put32(tree, static_cast<std::uint32_t>(entries.size()));
    put16(tree, static_cast<unsigned>(pageSize - 8 - page.size()));  // unused bytes at the page's end
    put16(tree, static_cast<unsigned>(entries.size()));
    put16(tree, 0xFFFF);  // previous leaf page
    put16(tree, 0xFFFF);  // next leaf page
    putBytes(tree, page);
    tree.resize(tree.size() + pageSize - 8 - page.size(), 0);
    return tree;
}

// The variable-length numbers of paragraph records: the lowest bit says whether the long form
// follows; the value is stored doubled, and the signed forms with a bias.
void PutCompressedUnsigned16(Bytes& out, unsigned v) {
    if (v < 0x80) put8(out, v * 2);
    else put16(out, v * 2 + 1);
}
void PutCompressedSigned16(Bytes& out, int v) {  // values 0..16383 in this writer
    if (v >= -64 && v < 64) put8(out, static_cast<unsigned>(0x80 + v * 2));
    else put16(out, static_cast<unsigned>(0x8000 + v * 2 + 1));
}
void PutCompressedSigned32(Bytes& out, std::int32_t v) {  // values 0..0x3FFFFFFF in this writer
    if (v >= 0 && v < 0x4000) put16(out, static_cast<unsigned>(0x8000 + v * 2));
    else put32(out, static_cast<std::uint32_t>(0x80000000u + static_cast<std::uint32_t>(v) * 2 + 1));
}

// |FONT: one face, three descriptors. Sizes are in half points.
enum Font : unsigned { BodyFont = 0, BoldFont = 1, HeadingFont = 2 };
constexpr char FaceName[] = "MS UI Gothic";
constexpr int FaceNameLength = 20;

Bytes FontFile() {
    struct Descriptor {
        unsigned attributes, halfPoints;
    };
    constexpr Descriptor Descriptors[] = {{0, 20}, {1, 20}, {1, 28}};  // attribute 1: bold
    Bytes font;
    put16(font, 1);
    put16(font, static_cast<unsigned>(std::size(Descriptors)));
    put16(font, 8);                   // face names start after this header
    put16(font, 8 + FaceNameLength);  // descriptors start after the face names
    Bytes face(FaceNameLength, 0);
    std::memcpy(face.data(), FaceName, std::strlen(FaceName));
    putBytes(font, face);
    for (const Descriptor& d : Descriptors) {
        put8(font, d.attributes);
        put8(font, d.halfPoints);
        put8(font, 3);  // family: swiss
        put16(font, 0);  // face name 0
        font.insert(font.end(), {0, 0, 0});        // text colour: black
        font.insert(font.end(), {255, 255, 255});  // background: white
    }
    return font;
}

// Formatting commands inside a paragraph record.
constexpr std::uint8_t ChangeFont = 0x80, EndOfParagraph = 0x82, Tab = 0x83, EndOfHotspot = 0x89, Jump = 0xE3,
                       EndOfCommands = 0xFF;

// One record of |TOPIC: a topic header (type 2) or a paragraph of text (type 0x20).
struct Record {
    std::uint8_t type = 0;
    Bytes linkData1, linkData2;
    unsigned characters = 0;  // what the paragraph counts towards topic places
    std::size_t topic = 0;
    int line = 0;
    std::size_t size() const { return 21 + linkData1.size() + linkData2.size(); }
};

constexpr std::uint8_t TopicHeader = 0x02, Text = 0x20;
constexpr std::size_t TopicHeaderSize = 28;

// Builds one paragraph's record: the commands go to link data 1, the texts between them (each
// ending with a NUL) to link data 2.
class ParagraphRecord {
public:
    ParagraphRecord(ParagraphKind kind, int line) {
        record_.type = Text;
        record_.line = line;
        kind_ = kind;
    }

    void Add(const Span& span) {
        if (!span.jumpTo.empty()) {
            SetFont(BodyFont);
            Command({Jump});
            put32(commands_, static_cast<std::uint32_t>(ContextHash(span.jumpTo)));
            AddText(span.text);
            Command({EndOfHotspot});
            return;
        }
        SetFont(span.bold ? BoldFont : BodyFont);
        AddText(span.text);
    }

    void SetFont(unsigned font) {
        if (font == font_) return;
        Command({ChangeFont, static_cast<std::uint8_t>(font), 0});
        font_ = font;
    }

    Record Finish(std::size_t topic) {
        Command({EndOfParagraph});
        commands_.push_back(EndOfCommands);
        Bytes& head = record_.linkData1;
        PutCompressedSigned32(head, static_cast<std::int32_t>(record_.linkData2.size()));
        PutCompressedUnsigned16(head, record_.characters);
        head.insert(head.end(), {0x00, 0x80, 0x00, 0x00});  // reserved byte, biased byte, paragraph id
        unsigned bits = 0x0004;                              // space below
        if (kind_ != ParagraphKind::Body) bits |= 0x0010;    // left indent
        if (kind_ == ParagraphKind::Row) bits |= 0x0200;     // tab stops
        put16(head, bits);
        PutCompressedSigned16(head, kind_ == ParagraphKind::Row ? 2 : 6);  // space below
        if (bits & 0x0010) PutCompressedSigned16(head, 16);              // left indent
        if (bits & 0x0200) {
            PutCompressedSigned16(head, 1);      // one tab stop,
            PutCompressedUnsigned16(head, 150);  // left-aligned, here
        }
        putBytes(head, commands_);
        record_.topic = topic;
        return std::move(record_);
    }

    void AddText(std::string_view text) {
        for (char c : text) {
            if (c == '\t') {
                Command({Tab});
            } else {
                text_ += c;
                ++record_.characters;
            }
        }
    }

private:
    // A command follows the text before it, which ends with a NUL.
    void Command(std::initializer_list<std::uint8_t> bytes) {
        putText(record_.linkData2, text_);
        record_.linkData2.push_back(0);
        text_.clear();
        commands_.insert(commands_.end(), bytes);
        if (*bytes.begin() == EndOfParagraph || *bytes.begin() == Tab) ++record_.characters;
    }

    Record record_;
    ParagraphKind kind_;
    Bytes commands_;
    std::string text_;
    unsigned font_ = 0xFFFF;
};

// Where each record sits, and the places that point at records and topics.
struct Layout {
    std::vector<std::uint32_t> recordPlace;  // block * 0x4000 + 12 + offset in the block's data
    std::vector<std::uint32_t> topicPlace;   // block * 0x8000 + characters before it in the block
    std::vector<std::size_t> blockOfRecord;
    std::size_t blocks = 0;
};

constexpr std::size_t BlockSize = 0x1000, BlockHeader = 12, BlockData = BlockSize - BlockHeader;

Layout PlaceRecords(const std::vector<Record>& records, std::size_t topics) {
    Layout layout;
    layout.topicPlace.resize(topics);
    std::size_t block = 0, offset = 0;
    unsigned characters = 0;
    for (const Record& record : records) {
        if (record.size() > BlockData)
            throw SourceError(record.line, "the paragraph is too long for one topic block (" +
                                               std::to_string(record.size()) + " bytes)");
        if (offset + record.size() > BlockData) ++block, offset = 0, characters = 0;
        layout.recordPlace.push_back(static_cast<std::uint32_t>(block * 0x4000 + BlockHeader + offset));
        layout.blockOfRecord.push_back(block);
        if (record.type == TopicHeader)
            layout.topicPlace[record.topic] = static_cast<std::uint32_t>(block * 0x8000 + characters);
        characters += record.characters;
        offset += record.size();
    }
    layout.blocks = block + 1;
    return layout;
}

Bytes TopicFile(const HelpDocument& document, std::vector<std::uint32_t>& topicPlaces) {
    std::vector<Record> records;
    std::vector<std::size_t> headerIndex;
    for (std::size_t t = 0; t < document.topics.size(); ++t) {
        const Topic& topic = document.topics[t];
        Record header;
        header.type = TopicHeader;
        header.topic = t;
        header.line = topic.line;
        header.linkData1.resize(TopicHeaderSize);  // filled in once every record has its place
        putText(header.linkData2, topic.title);
        headerIndex.push_back(records.size());
        records.push_back(std::move(header));

        ParagraphRecord title(ParagraphKind::Body, topic.line);
        title.SetFont(HeadingFont);
        title.AddText(topic.title);
        records.push_back(title.Finish(t));
        for (const Paragraph& paragraph : topic.paragraphs) {
            ParagraphRecord record(paragraph.kind, paragraph.line);
            for (const Span& span : paragraph.spans) record.Add(span);
            records.push_back(record.Finish(t));
        }
    }

    const Layout layout = PlaceRecords(records, document.topics.size());
    for (std::size_t t = 0; t < headerIndex.size(); ++t) {
        const std::size_t first = headerIndex[t];
        const std::size_t end = t + 1 < headerIndex.size() ? headerIndex[t + 1] : records.size();
        std::size_t topicBytes = 0;
        for (std::size_t r = first; r < end; ++r) topicBytes += records[r].size();
        Bytes& head = records[first].linkData1;
        head.clear();
        put32(head, static_cast<std::uint32_t>(topicBytes));
        put32(head, None);  // browse back: no browse sequence
        put32(head, None);  // browse forward
        put32(head, static_cast<std::uint32_t>(t));
        put32(head, None);                            // no non-scrolling region
        put32(head, layout.recordPlace[first + 1]);   // the scrolling region starts at the title
        put32(head, end < records.size() ? layout.recordPlace[end] : None);  // next topic's header
    }

    std::vector<Bytes> blocks(layout.blocks);
    std::vector<std::uint32_t> lastRecordOfBlock(layout.blocks, None), firstRecordOfBlock(layout.blocks, None),
        lastHeaderBefore(layout.blocks + 1, None);
    for (std::size_t r = 0; r < records.size(); ++r) {
        const std::size_t b = layout.blockOfRecord[r];
        if (firstRecordOfBlock[b] == None) firstRecordOfBlock[b] = layout.recordPlace[r];
        lastRecordOfBlock[b] = layout.recordPlace[r];
        if (records[r].type == TopicHeader)
            for (std::size_t later = b + 1; later <= layout.blocks; ++later) lastHeaderBefore[later] = layout.recordPlace[r];
    }
    for (std::size_t b = 0; b < layout.blocks; ++b) {
        put32(blocks[b], b ? lastRecordOfBlock[b - 1] : None);
        put32(blocks[b], firstRecordOfBlock[b]);
        put32(blocks[b], lastHeaderBefore[b]);
    }
    for (std::size_t r = 0; r < records.size(); ++r) {
        const Record& record = records[r];
        Bytes& out = blocks[layout.blockOfRecord[r]];
        put32(out, static_cast<std::uint32_t>(record.size()));
        put32(out, static_cast<std::uint32_t>(record.linkData2.size()));  // stored uncompressed
        put32(out, r ? layout.recordPlace[r - 1] : None);
        put32(out, r + 1 < records.size() ? layout.recordPlace[r + 1] : None);
        put32(out, static_cast<std::uint32_t>(21 + record.linkData1.size()));
        put8(out, record.type);
        putBytes(out, record.linkData1);
        putBytes(out, record.linkData2);
    }
    Bytes topic;
    for (Bytes& block : blocks) {
        block.resize(BlockSize, 0);
        putBytes(topic, block);
    }
    topicPlaces = layout.topicPlace;
    return topic;
}

Bytes SystemRecord(unsigned type, const Bytes& data) {
    Bytes record;
    put16(record, type);
    put16(record, static_cast<unsigned>(data.size()));
    putBytes(record, data);
    return record;
}

// The main window's description, for its caption: without one, a viewer that is already open
// keeps the caption it had before it opened this file.
Bytes MainWindow(const HelpDocument& document) {
    constexpr std::size_t TypeSize = 10, NameSize = 9, CaptionSize = 51;
    if (document.title.size() >= CaptionSize)
        throw SourceError(document.titleLine, "the title is longer than a window caption's 50 bytes");
    const auto field = [](std::string_view text, std::size_t size) {
        Bytes bytes(size, 0);
        std::copy(text.begin(), text.end(), bytes.begin());
        return bytes;
    };
    Bytes window;
    put16(window, 0x0001 | 0x0002 | 0x0004);  // type, name and caption are given; the rest is the viewer's
    putBytes(window, field("primary", TypeSize));
    putBytes(window, field("main", NameSize));
    putBytes(window, field(document.title, CaptionSize));
    window.resize(window.size() + 5 * 2 + 2 * 4, 0);  // position, size, show state, two colours
    return window;
}

Bytes SystemFile(const HelpDocument& document, std::uint32_t contentsPlace, unsigned charset) {
    Bytes system;
    put16(system, 0x036C);  // magic
    put16(system, 21);      // minor version: Windows Help 3.1
    put16(system, 1);       // major version
    put32(system, 0);       // when it was made: left out, so that every run writes the same bytes
    put16(system, 0);       // flags: topic blocks of 4 KB, not compressed
    Bytes title;
    putText(title, document.title);
    title.push_back(0);
    putBytes(system, SystemRecord(1, title));
    Bytes contents;
    put32(contents, contentsPlace);
    putBytes(system, SystemRecord(3, contents));
    putBytes(system, SystemRecord(6, MainWindow(document)));
    Bytes characterSet;
    put16(characterSet, charset);
    putBytes(system, SystemRecord(11, characterSet));
    return system;
}

Bytes ContextFile(const HelpDocument& document, const std::vector<std::uint32_t>& topicPlaces) {
    std::map<std::int32_t, std::size_t> byHash;
    for (std::size_t t = 0; t < document.topics.size(); ++t) {
        const auto [other, added] = byHash.emplace(ContextHash(document.topics[t].context), t);
        if (!added)
            throw SourceError(document.topics[t].line,
                              "the context names \"" + document.topics[other->second].context + "\" and \"" +
                                  document.topics[t].context + "\" look the same to the help viewer");
    }
    constexpr unsigned PageSize = 0x0800, EntrySize = 8;
    if (8 + EntrySize * byHash.size() > PageSize)
        throw SourceError(document.topics.back().line, "more topics than this writer puts in one context page (" +
                                                           std::to_string((PageSize - 8) / EntrySize) + ")");
    std::vector<Bytes> entries;
    for (const auto& [hash, topic] : byHash) {  // in the order of the signed hash
        Bytes entry;
        put32(entry, static_cast<std::uint32_t>(hash));
        put32(entry, topicPlaces[topic]);
        entries.push_back(entry);
    }
    return OneLeafBTree("L4", 0x0002, PageSize, entries);
}

}  // namespace

std::int32_t ContextHash(std::string_view contextName) {
    std::uint32_t hash = 0;
    for (unsigned char c : contextName) {
        unsigned value = 0;
        if (std::isalpha(c)) value = 17 + (std::toupper(c) - 'A');
        else if (c >= '1' && c <= '9') value = c - '0';
        else if (c == '0') value = 10;
        else if (c == '.') value = 12;
        else if (c == '_') value = 13;
        if (value) hash = hash * 43 + value;
    }
    return static_cast<std::int32_t>(hash);
}

Bytes WriteHlpFile(const HelpDocument& document, unsigned charset) {
    std::vector<std::uint32_t> topicPlaces;
    const Bytes topic = TopicFile(document, topicPlaces);
    // Internal files in the order of their names, which is also the directory's key order.
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"|CONTEXT", ContextFile(document, topicPlaces)},
        {"|FONT", FontFile()},
        {"|SYSTEM", SystemFile(document, topicPlaces.at(0), charset)},
        {"|TOPIC", topic},
    };
    Bytes body;
    std::vector<Bytes> directory;
    constexpr std::uint32_t HeaderSize = 16;
    for (const auto& [name, content] : files) {
        Bytes entry;
        putText(entry, name);
        entry.push_back(0);
        put32(entry, static_cast<std::uint32_t>(HeaderSize + body.size()));
        directory.push_back(entry);
        putBytes(body, InternalFile(content));
    }
    const std::uint32_t directoryStart = static_cast<std::uint32_t>(HeaderSize + body.size());
    putBytes(body, InternalFile(OneLeafBTree("z4", 0x0402, 0x0400, directory)));

    Bytes file;
    put32(file, 0x00035F3F);  // magic
    put32(file, directoryStart);
    put32(file, None);  // no free blocks
    put32(file, static_cast<std::uint32_t>(HeaderSize + body.size()));
    putBytes(file, body);
    return file;
}

}  // namespace helpgen
