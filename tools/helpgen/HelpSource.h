// Reads the help source: UTF-8 text in a small line-based markup.
//
//   # a comment line
//   @title The help file's title
//   @topic context-name The topic's title      starts a topic; the first one is the contents
//   A line of text is one paragraph.            **bold** and [[context-name|a jump]] inside it
//   - A line starting with a dash is a list item.
//   @list name                                  paragraphs that the caller provides (see below)
//   @page-title A title                         the topic's title in the HTML page, if it differs
//   @hlp A line                                 a paragraph only the .hlp file has
//   @page A line                                a paragraph only the HTML page has
//   [[context-name|text|page text]]             a jump whose text in the HTML page differs
//
// Blank lines separate nothing and may be used freely. A backslash takes the next character as
// plain text (\*, \[, \\). Context names are letters, digits, "." and "_"; case does not count.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "HelpDocument.h"

namespace helpgen {

// Paragraphs made elsewhere (such as from the program's catalogue), inserted by "@list name".
using GeneratedLists = std::map<std::string, std::vector<Paragraph>, std::less<>>;

// Throws SourceError for anything that would not make a good help file: unknown directives,
// unclosed markup, a topic without text, two topics with one context name, a jump to a context
// that no topic has, text that is not UTF-8.
HelpDocument ReadHelpSource(std::string_view source, const GeneratedLists& lists);

// The document as one output has it: `output` is Output::HlpOnly for the .hlp file, Output::PageOnly
// for the page. Only that output's paragraphs stay; the page's titles and jump texts replace the
// file's where the source gives them.
HelpDocument ForOutput(Output output, HelpDocument document);

}  // namespace helpgen
