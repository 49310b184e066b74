// The help source reader: one line at a time, then the checks that need every topic.
#include "HelpSource.h"

#include <algorithm>
#include <cctype>

#include "Cp932.h"

namespace helpgen {

namespace {

// Folds a context name to the form used as key in topicLines_, so "Setup" and "setup" count as one
// name. The lambda takes unsigned char because std::tolower is undefined for negative char values.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// The empty name needs its own test, since std::all_of is true for an empty range.
bool IsContextName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_';
    });
}

// The loop has no step of its own: NextUtf8 moves `at` past each character. A tab (0x09) is below
// 0x20 and is refused too, so a tab in a paragraph can come only from a generated list, whose
// paragraphs do not pass through here.
void CheckText(std::string_view line, int number) {
    const std::string text(line);
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> c = NextUtf8(text, at);
        if (!c) throw SourceError(number, "the line is not valid UTF-8");
        if (*c < 0x20 || *c == 0x7F) throw SourceError(number, "the line holds a control character");
    }
}

// Splits "word rest" at the first blank.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view text) {
    // Both results are views into the argument, so they last only as long as its text. Further
    // blanks after the word are dropped: "@topic   intro" gives "@topic" and "intro". Without a
    // blank the rest is empty, which callers use to detect a missing argument.
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return {text, {}};
    std::string_view rest = text.substr(blank + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return {text.substr(0, blank), rest};
}

// The inline markup of one paragraph: **bold**, `literal text`, [[context|text]] and backslash escapes.
class InlineReader {
public:
    InlineReader(std::string_view text, int line) : text_(text), line_(line) {}

    std::vector<Span> Read() {
        for (std::size_t at = 0; at < text_.size();) {
            // A backslash that ends the text has nothing to escape and falls through to the last
            // branch as plain text. For a multi-byte character this copies its first byte and the
            // last branch copies the others, so it stays whole.
            if (text_[at] == '\\' && at + 1 < text_.size()) {
                current_ += text_[at + 1];
                at += 2;
            } else if (text_[at] == '`') {
                at = ReadCode(at);
            } else if (text_.substr(at, 2) == "**") {
                // Flush stamps the text with the current bold_, so it must run before the flip: "a
                // **b**" gives "a " plain, then "b" bold.
                Flush();
                bold_ = !bold_;
                // A closing mark overwrites this as well, but it is read only if bold_ is still
                // set at the end, when the last mark was an opening one.
                boldStart_ = at;
                at += 2;
            } else if (text_.substr(at, 2) == "[[") {
                at = ReadJump(at);
            } else {
                current_ += text_[at++];
            }
        }
        if (bold_) throw SourceError(line_, "\"**\" at column " + std::to_string(boldStart_ + 1) + " is not closed");
        Flush();
        return std::move(spans_);
    }

private:
    // Takes the index of "[[" and returns the one after "]]". For "[[a|b]]" at 0, `end` is 5,
    // `inside` is "a|b" and the result is 7. Escapes and bold marks inside are not interpreted, so
    // the first "]]" ends the jump.
    std::size_t ReadJump(std::size_t at) {
        const std::size_t end = text_.find("]]", at);
        if (end == std::string_view::npos) throw SourceError(line_, "\"[[\" without its closing \"]]\"");
        const std::string_view inside = text_.substr(at + 2, end - at - 2);
        const std::size_t bar = inside.find('|');
        if (bar == std::string_view::npos || bar == 0 || bar + 1 == inside.size())
            throw SourceError(line_, "a jump is written [[context|text]]: \"" + std::string(inside) + "\"");
        const std::string_view context = inside.substr(0, bar);
        if (!IsContextName(context))
            throw SourceError(line_, "\"" + std::string(context) + "\" is not a context name");
        std::string_view text = inside.substr(bar + 1), pageText;
        // "[[setup|Setup|Install]]" gives the text "Setup" and the page text "Install"; any later
        // bar stays in the page text. An empty page text is refused here because ForOutput takes
        // an empty one to mean that the text does not differ.
        if (const std::size_t second = text.find('|'); second != std::string_view::npos) {
            pageText = text.substr(second + 1);
            text = text.substr(0, second);
            if (text.empty() || pageText.empty())
                throw SourceError(line_, "a jump is written [[context|text|page text]]: \"" + std::string(inside) + "\"");
        }
        // The text before the jump must become a span first, or it would end up after the jump.
        Flush();
        // A jump is never bold, even between bold marks; bold_ is left alone, so the text after it
        // goes on in bold.
        spans_.push_back({std::string(text), false, std::string(context), std::string(pageText)});
        return end + 2;
    }

    // Text between backquotes is taken as it is, markup and escapes included.
    std::size_t ReadCode(std::size_t at) {
        // A backslash does not protect a backquote here: the next backquote always closes the
        // text.
        const std::size_t end = text_.find('`', at + 1);
        if (end == std::string_view::npos)
            throw SourceError(line_, "\"`\" at column " + std::to_string(at + 1) + " is not closed");
        if (end == at + 1) throw SourceError(line_, "\"``\" at column " + std::to_string(at + 1) + " holds no text");
        Flush();
        spans_.push_back({std::string(text_.substr(at + 1, end - at - 1)), bold_, {}, {}, true});
        return end + 1;
    }

    // Text of no length makes no span, so "**" at the start of a paragraph leaves nothing empty
    // behind.
    void Flush() {
        if (!current_.empty()) spans_.push_back({current_, bold_, {}, {}});
        current_.clear();
    }

    std::string_view text_;
    int line_;
    std::vector<Span> spans_;
    std::string current_;
    bool bold_ = false;
    std::size_t boldStart_ = 0;
};

class SourceReader {
public:
    explicit SourceReader(const GeneratedLists& lists) : lists_(lists) {}

    HelpDocument Read(std::string_view source) {
        int number = 0;
        while (!source.empty()) {
            const std::size_t end = source.find('\n');
            // With no newline left, `end` is npos and substr takes all that remains, so a last
            // line without a newline is still read.
            std::string_view line = source.substr(0, end);
            source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // Blank lines and comments are counted too, which keeps the numbers in errors equal to
            // those in the source.
            ReadLine(line, ++number);
        }
        Finish(number);
        return std::move(document_);
    }

private:
    void ReadLine(std::string_view line, int number) {
        // The mark has to go before the tests of the first character, or a "#" or "@" opening the
        // source would not be recognised.
        if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // a byte-order mark
        // This runs before comments are skipped, so they must be valid UTF-8 as well.
        CheckText(line, number);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') return;
        Output output = Output::Both;
        if (line.front() == '@') {
            const auto [directive, rest] = FirstWord(line);
            if (directive != "@hlp" && directive != "@page") return ReadDirective(line, number);
            if (rest.empty()) throw SourceError(number, std::string(directive) + " needs a line of text");
            output = directive == "@hlp" ? Output::HlpOnly : Output::PageOnly;
            // The rest is treated as text from here on: "@hlp - Print" becomes a list item for the
            // .hlp file, while a directive name in it is not looked at again.
            line = rest;
        }
        if (document_.topics.empty()) throw SourceError(number, "text before the first @topic");
        Paragraph paragraph;
        paragraph.line = number;
        paragraph.output = output;
        if (line.substr(0, 2) == "- ") {
            paragraph.kind = ParagraphKind::Item;
            line.remove_prefix(2);
        }
        // Each paragraph gets a new reader, so bold cannot run on into the next line.
        paragraph.spans = InlineReader(line, number).Read();
        document_.topics.back().paragraphs.push_back(std::move(paragraph));
    }

    void ReadDirective(std::string_view line, int number) {
        const auto [directive, rest] = FirstWord(line);
        if (directive == "@title") {
            if (rest.empty()) throw SourceError(number, "@title needs the help file's title");
            // Line numbers start at 1, so a titleLine of 0 means that no title has been read.
            if (document_.titleLine) throw SourceError(number, "a second @title (the first is on line " +
                                                                   std::to_string(document_.titleLine) + ")");
            document_.title = rest;
            document_.titleLine = number;
        } else if (directive == "@topic") {
            const auto [context, title] = FirstWord(rest);
            if (!IsContextName(context))
                throw SourceError(number, "@topic needs a context name of letters, digits, \".\" and \"_\"");
            if (title.empty()) throw SourceError(number, "@topic " + std::string(context) + " needs a title");
            // Checks the previous topic, so it must come before the new one is pushed: FinishTopic
            // looks at the last topic in the document.
            FinishTopic();
            // emplace leaves an existing entry as it is, so known->second is still the line of the
            // first topic with that name.
            const auto [known, added] = topicLines_.emplace(Lower(context), number);
            if (!added)
                throw SourceError(number, "two topics with the context name \"" + std::string(context) +
                                              "\" (the first is on line " + std::to_string(known->second) + ")");
            document_.topics.push_back({std::string(context), std::string(title), {}, number, {}});
        } else if (directive == "@page-title") {
            if (document_.topics.empty()) throw SourceError(number, "@page-title before the first @topic");
            if (rest.empty()) throw SourceError(number, "@page-title needs the topic's title in the page");
            if (!document_.topics.back().pageTitle.empty())
                throw SourceError(number, "a second @page-title for the topic \"" + document_.topics.back().context + "\"");
            document_.topics.back().pageTitle = rest;
        } else if (directive == "@list") {
            const auto list = lists_.find(rest);
            if (list == lists_.end()) throw SourceError(number, "no list is called \"" + std::string(rest) + "\"");
            if (document_.topics.empty()) throw SourceError(number, "@list before the first @topic");
            // Each paragraph is copied, since the lists are const and one list may be inserted
            // several times. Its line becomes that of the @list, where later errors will point.
            for (Paragraph paragraph : list->second) {
                paragraph.line = number;
                document_.topics.back().paragraphs.push_back(std::move(paragraph));
            }
        } else {
            throw SourceError(number, "unknown directive " + std::string(directive));
        }
    }

    // A topic needs text in the .hlp file and in the page.
    void FinishTopic() {
        if (document_.topics.empty()) return;
        const Topic& topic = document_.topics.back();
        // Each round leaves out one output's own paragraphs and asks whether any others remain. A
        // topic with nothing but @page lines fails in the first round, with "in the .hlp file";
        // one without paragraphs also fails there, with no output named.
        for (const Output missing : {Output::PageOnly, Output::HlpOnly}) {
            const bool hasText = std::any_of(topic.paragraphs.begin(), topic.paragraphs.end(),
                                             [&](const Paragraph& p) { return p.output != missing; });
            if (!hasText)
                throw SourceError(topic.line, "the topic \"" + topic.context + "\" has no text" +
                                                  (topic.paragraphs.empty() ? ""
                                                   : missing == Output::PageOnly ? " in the .hlp file"
                                                                                 : " in the page"));
        }
    }

    void Finish(int lastLine) {
        if (!document_.titleLine) throw SourceError(std::max(lastLine, 1), "the source has no @title");
        if (document_.topics.empty()) throw SourceError(std::max(lastLine, 1), "the source has no @topic");
        // No further @topic follows to trigger the check of the last topic.
        FinishTopic();
        // Jumps may point forward, so they are checked once every name is known. Those from
        // generated lists are included.
        for (const Topic& topic : document_.topics)
            for (const Paragraph& paragraph : topic.paragraphs)
                for (const Span& span : paragraph.spans)
                    if (!span.jumpTo.empty() && !topicLines_.count(Lower(span.jumpTo)))
                        throw SourceError(paragraph.line, "a jump to \"" + span.jumpTo + "\", which no topic has");
    }

    // Held by reference, so the lists must outlive the reader.
    const GeneratedLists& lists_;
    HelpDocument document_;
    std::map<std::string, int> topicLines_;  // lower-case context name: the line of its topic
};

}  // namespace

HelpDocument ReadHelpSource(std::string_view source, const GeneratedLists& lists) {
    return SourceReader(lists).Read(source);
}

// Works on its own copy, so a caller can pass the same document once for each output.
HelpDocument ForOutput(Output output, HelpDocument document) {
    const Output other = output == Output::HlpOnly ? Output::PageOnly : Output::HlpOnly;
    for (Topic& topic : document.topics) {
        // Paragraphs marked Both stay. FinishTopic has made sure that a topic read from a source
        // keeps at least one paragraph here.
        std::erase_if(topic.paragraphs, [&](const Paragraph& p) { return p.output == other; });
        // The plain titles and texts are already the .hlp file's, so only the page needs
        // replacements.
        if (output != Output::PageOnly) continue;
        if (!topic.pageTitle.empty()) topic.title = topic.pageTitle;
        for (Paragraph& paragraph : topic.paragraphs)
            for (Span& span : paragraph.spans)
                if (!span.pageText.empty()) span.text = span.pageText;
    }
    return document;
}

}  // namespace helpgen
