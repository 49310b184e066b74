// helpgen: writes Grinlet's help file (Windows Help, .hlp) and its HTML page from the UTF-8 source.
//   Usage: helpgen <source> <output.hlp> [<output.html> <resources-folder>]
// The list of emoticons ("@list emoticons") comes from the program's own catalogue; the page shows
// each with its picture, cut from the program's strips in the resources folder: 16 x 16 from
// ImgList.bmp and its mask, with the 32 and 48 px pictures for denser screens. Japanese text is
// written in code page 932 with the Shift-JIS character set in the .hlp file, in UTF-8 in the
// page. A fault in the source is reported with its line, the exit code is 1 and no output file
// is left behind; each file is written under another name first and renamed when complete. The
// same source always gives the same bytes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Catalogue.h"
#include "Cp932.h"
#include "HelpSource.h"
#include "HlpFile.h"
#include "HtmlPage.h"
#include "PictureStrip.h"

namespace {

namespace fs = std::filesystem;
using namespace helpgen;

constexpr unsigned ShiftJisCharset = 128;

GeneratedLists ListsFromCatalogue() {
    std::vector<Paragraph> emoticons;
    for (const catalogue::Emoticon& e : catalogue::Emoticons)
        emoticons.push_back({ParagraphKind::Row,
                             {{std::string(e.caption) + "\t" + std::string(e.codes), false, {}, {}}},
                             0,
                             Output::Both,
                             e.imageIndex});
    return {{"emoticons", emoticons}};
}

std::string ToCp932Text(const std::string& text, int line) {
    std::string bytes;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> c = NextUtf8(text, at);
        const std::optional<std::string> encoded = c ? ToCp932(*c) : std::nullopt;
        if (!encoded) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", c ? static_cast<unsigned>(*c) : 0u);
            throw SourceError(line, "\"" + text.substr(start, at - start) + "\" (" + code +
                                        ") has no code in code page 932");
        }
        bytes += *encoded;
    }
    return bytes;
}

bool HasDoubleByte(const std::string& cp932) {
    return std::any_of(cp932.begin(), cp932.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Also refuses a jump that follows double-byte text in its topic (the topic's title is shown
// first): wine's help viewer places a jump's hot spot by counting the bytes before it, while its
// text control counts characters, so such a jump could not be clicked there.
HelpDocument InCp932(HelpDocument document) {
    document.title = ToCp932Text(document.title, document.titleLine);
    for (Topic& topic : document.topics) {
        topic.title = ToCp932Text(topic.title, topic.line);
        bool doubleByteBefore = HasDoubleByte(topic.title);
        for (Paragraph& paragraph : topic.paragraphs)
            for (Span& span : paragraph.spans) {
                if (!span.jumpTo.empty() && doubleByteBefore)
                    throw SourceError(paragraph.line, "the jump to \"" + span.jumpTo +
                                                          "\" follows double-byte text of its topic; wine's help viewer "
                                                          "could not find it there (put jumps first)");
                span.text = ToCp932Text(span.text, paragraph.line);
                doubleByteBefore = doubleByteBefore || HasDoubleByte(span.text);
            }
    }
    return document;
}

bool WriteWhole(const fs::path& output, const tools::Bytes& bytes) {
    const fs::path partial = output.string() + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (file) {
            std::error_code error;
            fs::rename(partial, output, error);
            if (!error) return true;
        }
    }
    std::error_code ignored;
    fs::remove(partial, ignored);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: helpgen <source> <output.hlp> [<output.html> <resources-folder>]\n");
        return 2;
    }
    const fs::path sourcePath = argv[1];
    std::ifstream file(sourcePath, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "helpgen: cannot read %s\n", sourcePath.string().c_str());
        return 1;
    }
    const std::string source{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Every output is made before any is written, so a fault leaves none of them behind.
    std::vector<std::pair<fs::path, tools::Bytes>> outputs;
    try {
        const HelpDocument document = ReadHelpSource(source, ListsFromCatalogue());
        outputs.emplace_back(argv[2], WriteHlpFile(InCp932(ForOutput(Output::HlpOnly, document)), ShiftJisCharset));
        if (argc == 5) {
            const std::string page = WriteHtmlPage(ForOutput(Output::PageOnly, document), ReadPictureStrips(argv[4]));
            outputs.emplace_back(argv[3], tools::Bytes(page.begin(), page.end()));
        }
    } catch (const SourceError& error) {
        std::fprintf(stderr, "%s:%d: error: %s\n", sourcePath.string().c_str(), error.line(), error.what());
        return 1;
    } catch (const PictureError& error) {
        std::fprintf(stderr, "helpgen: %s\n", error.what());
        return 1;
    }
    for (const auto& [output, bytes] : outputs) {
        if (!WriteWhole(output, bytes)) {
            std::fprintf(stderr, "helpgen: cannot write %s\n", output.string().c_str());
            return 1;
        }
    }
    return 0;
}
