// A help file's content as helpgen holds it between reading the source and writing the .hlp file
// and the HTML page: the file's title and its topics, each a list of paragraphs made of spans of
// text. Where the page says something else than the .hlp file (the page has no jump problem, so
// it is Japanese throughout), the page's words are held beside the file's.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace helpgen {

// A piece of a paragraph: plain, bold or literal text, or the text of a jump to another topic.
struct Span {
    std::string text;
    bool bold = false;
    std::string jumpTo;  // the context name of the topic a jump opens; empty for plain text
    std::string pageText;  // a jump's text in the page, when it differs; empty: the same as `text`
    bool code = false;  // text shown as written, every blank kept (the page would collapse runs of blanks)
};

enum class ParagraphKind {
    Body,  // ordinary text
    Item,  // an indented list item
    Row,   // a table row: its cells separated by tab characters, aligned at one tab stop
};

// Which output a paragraph is written to.
enum class Output {
    Both,
    HlpOnly,   // only the .hlp file (it speaks of the help viewer)
    PageOnly,  // only the HTML page
};

struct Paragraph {
    ParagraphKind kind = ParagraphKind::Body;
    std::vector<Span> spans;
    int line = 0;  // where it comes from in the source
    Output output = Output::Both;
    int picture = -1;  // a row's picture: its index in the emoticon picture strip; -1 for none
};

struct Topic {
    std::string context;  // the name jumps use; the first topic is the contents
    std::string title;
    std::vector<Paragraph> paragraphs;
    int line = 0;
    std::string pageTitle;  // the title in the page, when it differs; empty: the same as `title`
};

struct HelpDocument {
    std::string title;
    int titleLine = 0;
    std::vector<Topic> topics;
};

// A fault in the help source, with the line it is on.
class SourceError : public std::runtime_error {
public:
    SourceError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

}  // namespace helpgen
