// The HTML page writer: topics in source order, list items grouped into lists and rows into a
// table, every text escaped; the same document always gives the same bytes.
#include "HtmlPage.h"

#include <algorithm>
#include <cctype>

namespace helpgen {

namespace {

// Works byte by byte, which leaves UTF-8 text intact: the four replaced characters are ASCII and
// cannot occur inside a multi-byte sequence. Tabs pass through unchanged, and Row depends on that
// to find its cells.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Context names do not count case; the page's ids are their lower-case form.
std::string Id(std::string_view context) {
    // Section ids and jump links both go through here, so a jump to "Main.Menu" lands on a topic
    // declared as "main.menu". The lambda takes unsigned char because tolower is undefined for
    // negative values.
    std::string id(context);
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    return id;
}

// Packs up to three bytes into the top of a 24-bit group and reads it back as four 6-bit digits,
// highest first.
std::string Base64(const tools::Bytes& bytes) {
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = bytes[at] << 16;
        if (n > 1) group |= bytes[at + 1] << 8;
        if (n > 2) group |= bytes[at + 2];
        // n bytes give n + 1 digits and "=" fills the rest. The single byte 0x4D makes the group
        // 0x4D0000, whose first two digits are 19 and 16, so the result is "TQ==".
        for (std::size_t i = 0; i < 4; ++i) out += i <= n ? Digits[(group >> (18 - 6 * i)) & 63] : '=';
    }
    return out;
}

std::string Inline(const std::vector<Span>& spans) {
    std::string out;
    for (const Span& span : spans) {
        // A span gets at most one element: a jump wins over code, and code over bold.
        if (!span.jumpTo.empty()) out += "<a href=\"#" + Id(span.jumpTo) + "\">" + Escaped(span.text) + "</a>";
        else if (span.code) out += "<code>" + Escaped(span.text) + "</code>";
        else if (span.bold) out += "<strong>" + Escaped(span.text) + "</strong>";
        else out += Escaped(span.text);
    }
    return out;
}

std::string DataUri(const tools::Bytes& png) { return "data:image/png;base64," + Base64(png); }

std::string Row(const Paragraph& row, const std::vector<Picture>& pictures) {
    std::string out = "<tr>";
    // A negative index means the row has no picture, and it then gets no picture cell at all.
    // Testing this first also keeps the cast to an unsigned type below from turning -1 into a huge
    // index.
    if (row.picture >= 0) {
        if (static_cast<std::size_t>(row.picture) >= pictures.size())
            throw SourceError(row.line, "a row shows picture " + std::to_string(row.picture) + ", and the picture strips hold " +
                                            std::to_string(pictures.size()) + ": write the pictures first "
                                            "(build/host/tools/picturegen/picturegen ., docs/pictures.md)");
        const Picture& picture = pictures[row.picture];
        out += "<td><img src=\"" + DataUri(picture.at1x) + "\" srcset=\"" + DataUri(picture.at2x) + " 2x, " +
               DataUri(picture.at3x) + " 3x\" width=\"16\" height=\"16\" alt=\"\"></td>";
    }
    // A row is written as cells separated by tab characters, each in one span or across several.
    std::string cells = Inline(row.spans);
    // Splitting after the spans are joined lets a cell run across several of them. One tab gives
    // two cells; the replacement holds no tab, so the loop ends.
    for (std::size_t tab; (tab = cells.find('\t')) != std::string::npos;) cells.replace(tab, 1, "</td><td>");
    return out + "<td>" + cells + "</td></tr>\n";
}

void Section(std::string& out, const helpgen::Topic& topic, bool contents, const std::string& contentsId,
           const std::vector<Picture>& pictures) {
    out += "<section id=\"" + Id(topic.context) + "\">\n";
    out += contents ? "<h1>" + Escaped(topic.title) + "</h1>\n" : "<h2>" + Escaped(topic.title) + "</h2>\n";
    const std::vector<Paragraph>& paragraphs = topic.paragraphs;
    for (std::size_t i = 0; i < paragraphs.size();) {
        // Finds the run of neighbouring paragraphs of one kind, so that Item, Item, Row becomes
        // one list of two and a table of one row. The run holds at least paragraph i, and each
        // branch moves i to its end, so the outer loop always advances.
        const ParagraphKind kind = paragraphs[i].kind;
        std::size_t end = i;
        while (end < paragraphs.size() && paragraphs[end].kind == kind) ++end;
        if (kind == ParagraphKind::Body) {
            for (; i < end; ++i) out += "<p>" + Inline(paragraphs[i].spans) + "</p>\n";
        } else if (kind == ParagraphKind::Item) {
            out += "<ul>\n";
            for (; i < end; ++i) out += "<li>" + Inline(paragraphs[i].spans) + "</li>\n";
            out += "</ul>\n";
        } else {
            out += "<table>\n";
            for (; i < end; ++i) out += Row(paragraphs[i], pictures);
            out += "</table>\n";
        }
    }
    // contentsId has already been through Id. The contents topic gets no link, as it would point
    // to itself.
    if (!contents) out += "<p class=\"back\"><a href=\"#" + contentsId + "\">目次に戻る</a></p>\n";
    out += "</section>\n";
}

// Tied to the markup above: the last cell of a row is monospaced and keeps its spaces, and "back"
// is the class of the link that ends a section.
constexpr char Style[] =
    "body{font-family:\"Yu Gothic UI\",\"Meiryo UI\",\"MS UI Gothic\",sans-serif;line-height:1.6;max-width:46em;"
    "margin:1em auto;padding:0 1em;color:#222;background:#fff}"
    "h1{font-size:1.5em;border-bottom:2px solid #c90}h2{font-size:1.2em;border-bottom:1px solid #ccc;margin-top:2em}"
    "table{border-collapse:collapse}td{padding:.15em .6em;vertical-align:middle}"
    "td:last-child{font-family:Consolas,monospace;white-space:pre}tr:nth-child(odd){background:#f6f6f6}"
    "code{font-family:Consolas,monospace;white-space:pre}img{display:block}.back{font-size:.9em}";

}  // namespace

std::string WriteHtmlPage(const HelpDocument& document, const std::vector<Picture>& pictures) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<title>" + Escaped(document.title) + "</title>\n";
    out += std::string("<style>") + Style + "</style>\n</head>\n<body>\n";
    // front() must not be called on an empty vector. With no topics the loop below does not run,
    // so the empty id is never used.
    const std::string contentsId = document.topics.empty() ? std::string() : Id(document.topics.front().context);
    for (std::size_t i = 0; i < document.topics.size(); ++i) Section(out, document.topics[i], i == 0, contentsId, pictures);
    out += "</body>\n</html>\n";
    return out;
}

}  // namespace helpgen
