// Grinlet's help: the committed Grinlet.hlp and Grinlet.html are what helpgen writes from
// help/Grinlet.help, a help viewer finds in the .hlp file what the source says, an HTML parser
// finds it in the page, and a bad source is refused with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <png.h>
#include <unistd.h>

#include "Catalogue.h"
#include "HelpSource.h"
#include "hlp_reader.h"

namespace {

namespace fs = std::filesystem;

// The root of the source tree, set by the build. Committed files, picture strips and the outline
// script are found below it, so the tests do not depend on the folder they are started in.
const fs::path Source = GRINLET_SOURCE_DIR;

// Binary mode keeps CR, LF and NUL bytes as they are, which the byte comparisons with the
// committed files need. A file that cannot be opened gives an empty result instead of an error, so
// a caller that must tell the two apart checks for emptiness itself.
hlp::Bytes ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string ReadText(const fs::path& path) {
    const hlp::Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The stream is a temporary: it is flushed and closed at the end of this statement, so the text is
// on disk before a following helpgen run opens it. The folder must exist already, since opening a
// file creates no folders.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct HelpgenRun {
    // The exit status helpgen returned, or -1 when the command did not end by exiting. The tests
    // expect 0 or 1, so -1 fails either expectation.
    int exitCode;
    std::string errors;
};

// A name of this run's own under the temporary folder: two runs of these tests at once share no file.
fs::path OwnTemporary(const std::string& name) {
    // The process id tells two runs apart, but not two uses within one run: there, a second use of
    // the same name gets the same path, so the first must be finished with it.
    return fs::path(testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
}

// Runs helpgen; with `page`, it also writes the HTML page with the picture strips in `resources`.
HelpgenRun Helpgen(const fs::path& source, const fs::path& output, const fs::path& page = {},
                   const fs::path& resources = Source / "resources") {
    // Standard error goes through a file because std::system gives back nothing but a status. The
    // file is read into the result before it is removed, and it lies outside the test's own
    // folder, so it does not show up in Folder::Names().
    const fs::path errors = OwnTemporary("grinlet-helpgen-errors.txt");
    std::string command = std::string("\"") + GRINLET_HELPGEN + "\" \"" + source.string() + "\" \"" + output.string() + "\"";
    if (!page.empty()) command += " \"" + page.string() + "\" \"" + resources.string() + "\"";
    command += " 2>\"" + errors.string() + "\"";
    // The value is a wait status, not the exit code itself: WIFEXITED has to hold before
    // WEXITSTATUS means anything.
    const int status = std::system(command.c_str());
    HelpgenRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(errors)};
    fs::remove(errors);
    return run;
}

// A temporary folder that lasts as long as the object. Tests write their sources into it, let
// helpgen write there too, and then compare Names() with the exact set of files expected, which
// also catches temporary files left beside the output.
class Folder {
public:
    explicit Folder(const std::string& name) : path_(OwnTemporary(name)) {
        // A run that was killed leaves its folder behind, and a later process may get the same id.
        // Clearing first makes sure that Names() lists nothing but what this test made.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) names.insert(entry.path().filename().string());
        return names;
    }

private:
    fs::path path_;
};

// The page's text in UTF-8.
std::string TextOf(const hlp::Page& page) { return hlp::Utf8(page.text); }

// Two full runs must agree byte for byte, so the output may hold nothing that changes from run to
// run, such as a time or an address. The third run asks for no page and must still give the same
// .hlp file. The closing list of names shows that no run wrote anything else.
TEST(HelpFile, TheCommittedFilesAreWhatHelpgenWritesEveryTime) {
    Folder folder("grinlet-helpgen");
    const fs::path& out = folder.path();
    const HelpgenRun first = Helpgen(Source / "help" / "Grinlet.help", out / "first.hlp", out / "first.html");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_EQ(Helpgen(Source / "help" / "Grinlet.help", out / "second.hlp", out / "second.html").exitCode, 0);
    ASSERT_EQ(Helpgen(Source / "help" / "Grinlet.help", out / "alone.hlp").exitCode, 0);
    for (const char* kind : {"hlp", "html"}) {
        SCOPED_TRACE(kind);
        const hlp::Bytes committed = ReadBytes(Source / "help" / (std::string("Grinlet.") + kind));
        EXPECT_FALSE(committed.empty()) << "the file is not committed";
        EXPECT_TRUE(ReadBytes(out / (std::string("first.") + kind)) == committed)
            << "help/Grinlet." << kind << " differs from what helpgen writes: run `build/host/tools/helpgen/helpgen "
            << "help/Grinlet.help help/Grinlet.hlp help/Grinlet.html resources` in the source folder and commit what "
            << "it writes (docs/help.md)";
        EXPECT_TRUE(ReadBytes(out / (std::string("first.") + kind)) == ReadBytes(out / (std::string("second.") + kind)));
    }
    EXPECT_TRUE(ReadBytes(out / "alone.hlp") == ReadBytes(out / "first.hlp")) << "the page changes the .hlp file";
    EXPECT_EQ(folder.Names(),
              (std::set<std::string>{"alone.hlp", "first.hlp", "first.html", "second.hlp", "second.html"}));
}

// Reads the committed .hlp file once for the whole suite. The tests compare pages by address (the
// targets of jumps with elements of help.pages), so help must stay unchanged and uncopied while
// they run.
class CommittedHelp : public testing::Test {
protected:
    static void SetUpTestSuite() { help = hlp::Read(ReadBytes(Source / "help" / "Grinlet.hlp")); }
    static const hlp::Page& Titled(const std::string& title) {
        for (const hlp::Page& page : help.pages)
            if (hlp::Utf8(page.title) == title) return page;
        // The function returns a reference, so there is no page to give for an unknown title.
        // GoogleTest reports the exception as a failure of the running test.
        throw std::runtime_error("no page titled " + title);
    }
    static inline hlp::HelpFile help;
};

TEST_F(CommittedHelp, HasItsTitleAndTheShiftJisCharacterSet) {
    EXPECT_EQ(hlp::Utf8(help.title), "Grinlet ヘルプ");
    EXPECT_EQ(hlp::Utf8(help.mainCaption), "Grinlet ヘルプ");
    // 128 is SHIFTJIS_CHARSET of the Windows headers.
    EXPECT_EQ(help.charset, 128);
}

// The pages the contents jump to are gathered as a set of addresses and compared with every page
// but the first. A topic without a jump makes the set too small, and a jump back to the contents
// makes it too large; two jumps to one topic count once.
TEST_F(CommittedHelp, OpensAtTheContentsWhichJumpsToEveryOtherTopic) {
    ASSERT_EQ(help.pages.size(), 6u);
    const hlp::Page* contents = help.PageAt(help.contents);
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents, &help.pages[0]);
    EXPECT_EQ(help.Target(hlp::ContextHash("contents")), contents);
    std::set<const hlp::Page*> reached;
    for (const hlp::Jump& jump : contents->jumps) reached.insert(help.Target(jump.hash));
    std::set<const hlp::Page*> others;
    for (std::size_t i = 1; i < help.pages.size(); ++i) others.insert(&help.pages[i]);
    EXPECT_EQ(reached, others);
}

TEST_F(CommittedHelp, EveryJumpOpensATopicAndEveryTopicHasAContextName) {
    for (const hlp::Page& page : help.pages) {
        for (const hlp::Jump& jump : page.jumps) {
            EXPECT_NE(help.Target(jump.hash), nullptr) << hlp::Utf8(jump.text);
            EXPECT_NE(TextOf(page).find(hlp::Utf8(jump.text)), std::string::npos) << "a jump's text is shown";
        }
    }
    // Contexts pair a name's hash with a place. Places are put in a set because two names could
    // lead to the same one: there must be as many different places as pages, and each page's own
    // place must be among them.
    std::set<std::uint32_t> places;
    for (const auto& [hash, place] : help.contexts) places.insert(place);
    EXPECT_EQ(places.size(), help.pages.size());
    for (const hlp::Page& page : help.pages) EXPECT_TRUE(places.count(page.place)) << hlp::Utf8(page.title);
}

// The reader gives bold text between asterisks, so a phrase such as "*Enter*" asks for the word
// and for its bold type at once. The first line of a topic must be its whole title in bold.
TEST_F(CommittedHelp, EachTopicShowsItsTitleFirstAndExplainsItsSubject) {
    struct Expected {
        const char* title;
        std::vector<std::string> phrases;
    };
    const Expected topics[] = {
        {"Grinlet Help", {"MSN Messenger", "クリップボード"}},
        {"絵文字をコピーして貼り付ける", {"*ダブルクリック*", "*Enter*", "ステータス バー", "「:-) 」", "*Ctrl+V*"}},
        {"通知領域のアイコン",
         {"*左クリック*", "*右クリック*", "*最小化*", "*ダブルクリック*", "[終了]", "*Windows キー+B*", "*Enter* キーか *Space* キー",
          "*Shift+F10* かアプリケーション キー"}},
        {"絵文字とコードの一覧", {std::to_string(catalogue::Count) + " 個"}},
        {"ウィンドウの位置と Grinlet.ini",
         {"Grinlet.exe と同じフォルダー", "// Grinlet Init File  (Grinlet.ini)", "Left=", "Top=", "Width=", "Height=",
          "読み取り専用", "前の内容のまま"}},
        {"キー操作",
         {"*Enter*", "*F1*", "*Shift+F10*", "*A*: バージョン情報", "*U*: 使い方", "*X*: 終了", "*Windows キー+B*",
          "*Enter*、*Space*: 絵文字のメニュー"}},
    };
    for (const Expected& expected : topics) {
        SCOPED_TRACE(expected.title);
        const std::string text = TextOf(Titled(expected.title));
        EXPECT_EQ(text.substr(0, text.find('\n')), "*" + std::string(expected.title) + "*") << "a bold heading";
        for (const std::string& phrase : expected.phrases) EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
    }
}

TEST_F(CommittedHelp, ListsEveryEmoticonOfTheCatalogueWithAllItsCodesInOrder) {
    const std::string text = TextOf(Titled("絵文字とコードの一覧"));
    std::size_t at = 0;
    for (const catalogue::Emoticon& e : catalogue::Emoticons) {
        // The line feeds on both sides make the match a whole line: a caption that merely ends
        // another one, or codes with more after them, do not count.
        const std::string row = "\n" + std::string(e.caption) + "\t" + std::string(e.codes) + "\n";
        const std::size_t found = text.find(row, at);
        EXPECT_NE(found, std::string::npos) << row;
        // Moves on by one character, not by the row's length: the line feed that ends this row is
        // also the one that starts the next, and skipping it would lose a row that follows
        // directly. Searching from here on is what checks the order. After a missing row the
        // position stays, so the remaining rows are still looked for.
        if (found != std::string::npos) at = found + 1;
    }
}

// Follows each kind of markup from source to viewer: the comment and blank lines vanish, trailing
// blanks are cut, escaped signs come out plain, and text in backquotes keeps both its double blank
// and its asterisks.
TEST(HelpMarkup, BoldItemsJumpsAndEscapesReachTheViewer) {
    Folder folder("grinlet-helpgen-markup");
    WriteText(folder.path() / "small.help",
              "# a comment\n"
              "@title Small ヘルプ\n"
              "\n"
              "@topic Start Start\n"
              "- [[second.topic|Go on]] and **bold** text\n"
              "Literal \\*\\* and \\[[ and a back\\\\slash   \n"
              "`As  written **here**` and after\n"
              "@topic second.topic 二番目\n"
              "**全部太字**\n");
    ASSERT_EQ(Helpgen(folder.path() / "small.help", folder.path() / "small.hlp").exitCode, 0);
    const hlp::HelpFile help = hlp::Read(ReadBytes(folder.path() / "small.hlp"));
    EXPECT_EQ(hlp::Utf8(help.title), "Small ヘルプ");
    ASSERT_EQ(help.pages.size(), 2u);
    EXPECT_EQ(TextOf(help.pages[0]), "*Start*\nGo on and *bold* text\nLiteral ** and [[ and a back\\slash\nAs  written **here** and after\n");
    EXPECT_EQ(TextOf(help.pages[1]), "*二番目*\n*全部太字*\n");
    ASSERT_EQ(help.pages[0].jumps.size(), 1u);
    // The source writes the name in small letters and the hash is taken of capitals: context names
    // are matched without regard to case.
    EXPECT_EQ(help.pages[0].jumps[0].hash, hlp::ContextHash("SECOND.TOPIC"));
    EXPECT_EQ(help.Target(help.pages[0].jumps[0].hash), &help.pages[1]);
}

// Places must stay right when the topics' text is cut into blocks. Topic 0 jumps to each of the
// others, so a place that goes wrong behind a block boundary sends one of the jumps to another
// page or to none.
TEST(HelpMarkup, TopicsSpreadOverSeveralBlocksKeepTheirPlaces) {
    Folder folder("grinlet-helpgen-blocks");
    std::string source = "@title Long\n";
    for (int t = 0; t < 12; ++t) {
        source += "@topic t" + std::to_string(t) + " Topic " + std::to_string(t) + "\n";
        if (t == 0)
            for (int j = 1; j < 12; ++j) source += "[[t" + std::to_string(j) + "|to " + std::to_string(j) + "]]\n";
        // Each topic repeats a letter of its own, 'a' to 'l', so text that lands in the wrong
        // topic is noticed. The amount matters too: 12 topics of 8 lines, each 100 letters, a
        // blank and five double-byte characters, make 96 * 111 = 10656 bytes, more than the 8192
        // asked for below. Shorter lines could fit into two blocks and test nothing.
        for (int p = 0; p < 8; ++p) source += std::string(100, 'a' + t) + " あいうえお\n";
    }
    WriteText(folder.path() / "long.help", source);
    ASSERT_EQ(Helpgen(folder.path() / "long.help", folder.path() / "long.hlp").exitCode, 0);
    const hlp::HelpFile help = hlp::Read(ReadBytes(folder.path() / "long.hlp"));
    ASSERT_EQ(help.pages.size(), 12u);
    EXPECT_GT(help.files.at("|TOPIC").size(), 2u * 0x1000) << "the topics need more than two blocks";
    ASSERT_EQ(help.pages[0].jumps.size(), 11u);
    for (int j = 1; j < 12; ++j) {
        // Topic 0 has no jump to itself, so its jump number j - 1 belongs to topic j.
        EXPECT_EQ(help.Target(help.pages[0].jumps[j - 1].hash), &help.pages[j]);
        EXPECT_EQ(hlp::Utf8(help.pages[j].title), "Topic " + std::to_string(j));
        EXPECT_NE(TextOf(help.pages[j]).find(std::string(100, 'a' + j) + " あいうえお\n"), std::string::npos);
    }
}

// Every double-byte character of code page 932 (as iconv decodes it) reaches the file as the
// bytes that decode to it again.
TEST(HelpMarkup, EveryDoubleByteCharacterOfCodePage932IsWrittenAsItself) {
    std::vector<std::string> characters;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        // The bytes 0xA0 to 0xDF do not start a double-byte character in this code page; the
        // half-width katakana there are single bytes.
        if (lead >= 0xA0 && lead < 0xE0) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            try {
                const std::string c = hlp::Utf8(std::string{static_cast<char>(lead), static_cast<char>(trail)});
                // Pairs that decode to nothing, or to something starting with an ASCII byte, are
                // left out: an ASCII character would be ordinary text or even markup in the
                // source, not the double-byte character meant here.
                if (!c.empty() && static_cast<unsigned char>(c[0]) >= 0x80) characters.push_back(c);
            } catch (const hlp::BadFile&) {  // not a code
            }
        }
    }
    // Guards the test itself. The loops try 60 lead bytes with 188 trail bytes, 11280 pairs, and
    // many are no codes; if the decoder refused nearly all of them, the comparison below would
    // pass on almost nothing.
    ASSERT_GT(characters.size(), 7000u);
    std::string source = "@title All\n@topic all All\n", expected = "*All*\n";
    for (std::size_t i = 0; i < characters.size(); i += 100) {
        std::string line;
        for (std::size_t j = i; j < std::min(i + 100, characters.size()); ++j) line += characters[j];
        // The search is on UTF-8, where the bytes of a character outside ASCII are all 0x80 or
        // above, so a hit is a real backslash or asterisk. In code page 932 the same search would
        // also hit second bytes, as 0x5C is a valid one.
        if (line.find('\\') != std::string::npos || line.find('*') != std::string::npos) FAIL() << "markup in " << line;
        source += line + "\n";
        expected += line + "\n";
    }
    Folder folder("grinlet-helpgen-cp932");
    WriteText(folder.path() / "all.help", source);
    const HelpgenRun run = Helpgen(folder.path() / "all.help", folder.path() / "all.hlp");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const hlp::HelpFile help = hlp::Read(ReadBytes(folder.path() / "all.hlp"));
    std::string text;
    for (const hlp::Page& page : help.pages) text += TextOf(page);
    // Both sides are UTF-8, so where the code page has two codes for one character, either will
    // do. EXPECT_TRUE instead of EXPECT_EQ keeps a failure from printing thousands of characters
    // twice.
    EXPECT_TRUE(text == expected) << "a character came back as another";
}

// A source helpgen must refuse, with the line it must name, counted from 1, and a part of the
// message it must give. The description goes only into the trace of a failure.
struct BadSource {
    const char* what;
    const char* source;
    int line;
    const char* message;
};

// The line is where the writer has to make the change: an unknown jump is reported at the jump, a
// doubled name at the second topic, an empty topic at its @topic line. What shows only at the end
// of the source, a missing title or no topic at all, is reported at the last line. Columns count
// from 1 as well: in "some **bold" the asterisks stand at column 6.
const BadSource BadSources[] = {
    {"a jump to a context no topic has", "@title T\n@topic a A\n[[b|to b]]\n@topic c C\ntext\n", 3,
     "a jump to \"b\", which no topic has"},
    {"two topics with one context name", "@title T\n@topic a A\ntext\n@topic A Again\ntext\n", 4,
     "two topics with the context name \"A\" (the first is on line 2)"},
    {"a character code page 932 cannot hold", "@title T\n@topic a A\nfine\nsmile \xF0\x9F\x98\x80 here\n", 4,
     "(U+1F600) has no code in code page 932"},
    {"a character code page 932 cannot hold, in a title", "@title T\n@topic a Caf\xC3\xA9\ntext\n", 2,
     "(U+00E9) has no code in code page 932"},
    {"an empty topic followed by another", "@title T\n@topic a A\n\n# nothing\n@topic b B\ntext\n", 2,
     "the topic \"a\" has no text"},
    {"an empty last topic", "@title T\n@topic a A\ntext\n@topic b B\n\n", 4, "the topic \"b\" has no text"},
    {"text before the first topic", "@title T\nstray text\n@topic a A\ntext\n", 2, "text before the first @topic"},
    {"bold that is not closed", "@title T\n@topic a A\nsome **bold\n", 3, "\"**\" at column 6 is not closed"},
    {"a jump without its end", "@title T\n@topic a A\n[[a|back\n", 3, "\"[[\" without its closing \"]]\""},
    {"a jump without text", "@title T\n@topic a A\n[[a]]\n", 3, "a jump is written [[context|text]]"},
    {"a context name with a blank in a jump", "@title T\n@topic a A\n[[a b|x]]\n", 3, "\"a b\" is not a context name"},
    {"a topic without a title", "@title T\n@topic a\n", 2, "@topic a needs a title"},
    {"a context name of other characters", "@title T\n@topic a-b A\ntext\n", 2, "@topic needs a context name"},
    {"an unknown directive", "@title T\n@topic a A\n@picture x\n", 3, "unknown directive @picture"},
    {"an unknown list", "@title T\n@topic a A\n@list smileys\n", 3, "no list is called \"smileys\""},
    {"no title", "@topic a A\ntext\n", 2, "the source has no @title"},
    {"two titles", "@title T\n@title U\n", 2, "a second @title (the first is on line 1)"},
    {"a title too long for a caption", "@title 長い長い長い長い長い長い長い長い長い長い長い長い長い\n@topic a A\ntext\n", 1,
     "the title is longer than a window caption's 50 bytes"},
    {"no topic", "@title T\n", 1, "the source has no @topic"},
    {"bytes that are not UTF-8", "@title T\n@topic a A\nbad \x93\xfa\n", 3, "the line is not valid UTF-8"},
    {"a tab", "@title T\n@topic a A\ncell\tcell\n", 3, "the line holds a control character"},
    {"a jump after double-byte text", "@title T\n@topic a A\n日本語\n[[a|again]]\n", 4,
     "the jump to \"a\" follows double-byte text of its topic"},
    {"a jump in a topic with a double-byte title", "@title T\n@topic a 目次\n[[a|again]]\n", 3,
     "the jump to \"a\" follows double-byte text"},
    {"a jump with an empty page text", "@title T\n@topic a A\n[[a|again|]]\n", 3,
     "a jump is written [[context|text|page text]]"},
    {"a topic with text only in the page", "@title T\n@topic a A\n@page ページだけ\n@topic b B\ntext\n", 2,
     "the topic \"a\" has no text in the .hlp file"},
    {"a topic with text only in the .hlp file", "@title T\n@topic a A\n@hlp viewer only\n", 2,
     "the topic \"a\" has no text in the page"},
    {"an empty @hlp line", "@title T\n@topic a A\ntext\n@hlp\n", 4, "@hlp needs a line of text"},
    {"a page title before any topic", "@title T\n@page-title 目次\n@topic a A\ntext\n", 2,
     "@page-title before the first @topic"},
    {"two page titles", "@title T\n@topic a A\n@page-title 一\n@page-title 二\ntext\n", 4,
     "a second @page-title for the topic \"a\""},
    {"literal text without its closing backquote", "@title T\n@topic a A\nsee `this\n", 3,
     "\"`\" at column 5 is not closed"},
    {"empty literal text", "@title T\n@topic a A\nsee `` here\n", 3, "\"``\" at column 5 holds no text"},
};

TEST(BadHelpSource, IsRefusedWithItsLineAndLeavesNoFile) {
    for (const BadSource& bad : BadSources) {
        SCOPED_TRACE(bad.what);
        Folder folder("grinlet-helpgen-bad");
        WriteText(folder.path() / "bad.help", bad.source);
        // No page is asked for here, yet the table holds faults of the page alone, such as a topic
        // with no text in it. So a source must be good for both outputs even when just the .hlp
        // file is written.
        const HelpgenRun run = Helpgen(folder.path() / "bad.help", folder.path() / "out.hlp");
        EXPECT_EQ(run.exitCode, 1);
        // The errors must begin with this form, for example "bad.help:3: error: " after the
        // folder's path, with nothing printed before it.
        const std::string where = (folder.path() / "bad.help").string() + ":" + std::to_string(bad.line) + ": error: ";
        EXPECT_EQ(run.errors.substr(0, where.size()), where) << run.errors;
        EXPECT_NE(run.errors.find(bad.message), std::string::npos) << run.errors;
        EXPECT_EQ(folder.Names(), std::set<std::string>{"bad.help"}) << "an output file was left behind";
    }
}

// A refused source may neither empty, replace nor delete an output from an earlier run, and may
// not leave a half-written file beside it. An output opened for writing before the source has been
// checked would fail here.
TEST(BadHelpSource, LeavesAnEarlierOutputAsItWas) {
    Folder folder("grinlet-helpgen-keep");
    WriteText(folder.path() / "bad.help", "@title T\n@topic a A\n[[nowhere|x]]\n");
    WriteText(folder.path() / "out.hlp", "the earlier file");
    EXPECT_EQ(Helpgen(folder.path() / "bad.help", folder.path() / "out.hlp").exitCode, 1);
    EXPECT_EQ(ReadText(folder.path() / "out.hlp"), "the earlier file");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"bad.help", "out.hlp"}));
}

TEST(BadHelpSource, AnOutputThatCannotBeWrittenIsReportedAndLeavesNothing) {
    // The source is good, so the output path is the one thing that can fail: its folder "missing"
    // does not exist, and helpgen must not create it either.
    Folder folder("grinlet-helpgen-nowhere");
    WriteText(folder.path() / "good.help", "@title T\n@topic a A\ntext\n");
    const HelpgenRun run = Helpgen(folder.path() / "good.help", folder.path() / "missing" / "out.hlp");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("cannot write"), std::string::npos) << run.errors;
    EXPECT_EQ(folder.Names(), std::set<std::string>{"good.help"});
}

// The page as Python's HTML parser reads it (tests/host/html_outline.py): one line each.
struct PageLine {
    // The first field of an outline line, which tells what the others mean: "text", "link", "id",
    // "img" or "error", for instance.
    std::string kind;
    // The remaining fields with their escapes undone. A "text" line has the section's id, the tag
    // and the text; a "link" line has the section's id and the address.
    std::vector<std::string> fields;
};

std::vector<PageLine> ReadPage(const fs::path& page) {
    const fs::path outline = fs::path(testing::TempDir()) / "grinlet-page-outline.txt";
    const std::string command = std::string("\"") + GRINLET_PYTHON + "\" \"" +
                                (Source / "tests" / "host" / "html_outline.py").string() + "\" \"" + page.string() +
                                "\" >\"" + outline.string() + "\"";
    // EXPECT and not ASSERT, which returns without a value and so does not compile in a function
    // that returns one. After a failed command the reading goes on with whatever the outline
    // holds.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<PageLine> lines;
    std::ifstream file(outline);
    for (std::string line; std::getline(file, line);) {
        // Starts with one empty field, so that back() is valid from the first character on, and
        // front() even for an empty line.
        std::vector<std::string> fields{""};
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\t') fields.emplace_back();
            else if (line[i] == '\\' && i + 1 < line.size()) {
                // Takes the character after the backslash and moves past it: "t" stands for a tab,
                // "n" for a line feed, anything else for itself, so a doubled backslash gives one.
                // A tab inside a text therefore never reaches the branch that starts a new field.
                // A backslash at the very end of the line is kept as it is.
                const char c = line[++i];
                fields.back() += c == 't' ? '\t' : c == 'n' ? '\n' : c;
            } else fields.back() += line[i];
        }
        lines.push_back({fields.front(), {fields.begin() + 1, fields.end()}});
    }
    fs::remove(outline);
    return lines;
}

// The values of one kind of line, each its fields joined by "|".
std::vector<std::string> Values(const std::vector<PageLine>& lines, const std::string& kind) {
    std::vector<std::string> values;
    for (const PageLine& line : lines) {
        if (line.kind != kind) continue;
        std::string value;
        // A link line with the fields "start" and "#second.topic" becomes "start|#second.topic",
        // which lets a test compare whole lines with plain strings.
        for (const std::string& field : line.fields) value += (value.empty() ? "" : "|") + field;
        values.push_back(value);
    }
    return values;
}

// Drops what the spans say about bold, jumps and literal text and keeps the words, which is the
// form the outline gives for a paragraph whose tags have been read away.
std::string PlainText(const std::vector<helpgen::Span>& spans) {
    std::string text;
    for (const helpgen::Span& span : spans) text += span.text;
    return text;
}

// The emoticon list as helpgen gets it from the catalogue: rows of name and codes.
helpgen::GeneratedLists CatalogueLists() {
    // Built from the catalogue once more, not taken from the page, so the expected rows follow the
    // catalogue. The tab parts name and codes; ShowsEveryTopicsTextInJapaneseTitles splits the row
    // there into two table cells.
    std::vector<helpgen::Paragraph> rows;
    for (const catalogue::Emoticon& e : catalogue::Emoticons)
        rows.push_back({helpgen::ParagraphKind::Row, {{std::string(e.caption) + "\t" + std::string(e.codes), false, {}, {}}},
                        0, helpgen::Output::Both, e.imageIndex});
    // The key is the name by which an @list line of the source asks for these rows.
    return {{"emoticons", rows}};
}

// Sets two readings side by side: the committed page as an HTML parser sees it, and the help
// source as helpgen's own reader understands it, reduced to what belongs in the page. Most of what
// the tests expect is derived from the second, so a change to the help's wording needs no change
// here. Both are loaded once for the suite and only read after that.
class CommittedPage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        page = ReadPage(Source / "help" / "Grinlet.html");
        document = helpgen::ForOutput(helpgen::Output::PageOnly,
                                      helpgen::ReadHelpSource(ReadText(Source / "help" / "Grinlet.help"), CatalogueLists()));
    }
    // The text lines of one section, as "tag|text".
    static std::vector<std::string> SectionTexts(const std::string& id) {
        // The lines stay in the order of the page, which the callers rely on. A text line without
        // exactly three fields is left out and then shows up as a missing text.
        std::vector<std::string> texts;
        for (const PageLine& line : page)
            if (line.kind == "text" && line.fields.size() == 3 && line.fields[0] == id)
                texts.push_back(line.fields[1] + "|" + line.fields[2]);
        return texts;
    }
    static inline std::vector<PageLine> page;
    static inline helpgen::HelpDocument document;
};

TEST_F(CommittedPage, ParsesWholeInUtf8WithoutScriptOrAnythingFetched) {
    // Comparing whole lists also fixes the number: no error line, and exactly one character set
    // and one title.
    EXPECT_EQ(Values(page, "error"), std::vector<std::string>{});
    EXPECT_EQ(Values(page, "charset"), std::vector<std::string>{"utf-8"});
    EXPECT_EQ(Values(page, "title"), std::vector<std::string>{"Grinlet ヘルプ"});
}

TEST_F(CommittedPage, HasEveryTopicInOrderAndEveryLinkLandsOnAnElementOfThePage) {
    std::vector<std::string> contexts;
    for (const helpgen::Topic& topic : document.topics) contexts.push_back(topic.context);
    // Compares the lists, not sets, so a topic out of order, an extra id or a repeated one fails
    // too.
    EXPECT_EQ(Values(page, "id"), contexts);
    const std::vector<std::string> ids = Values(page, "id");
    const std::set<std::string> known(ids.begin(), ids.end());
    const std::vector<std::string> links = Values(page, "link");
    EXPECT_FALSE(links.empty());
    std::set<std::string> reachedFromContents;
    for (const PageLine& line : page) {
        if (line.kind != "link") continue;
        ASSERT_EQ(line.fields.size(), 2u);
        const std::string& href = line.fields[1];
        // Every link must stay within the page, so its address is "#" and an id. This has to be
        // certain before the first character is cut off to look the id up.
        ASSERT_EQ(href.substr(0, 1), "#") << href;
        EXPECT_TRUE(known.count(href.substr(1))) << href << " lands on no element";
        if (line.fields[0] == contexts.front()) reachedFromContents.insert(href.substr(1));
    }
    // The first topic is the contents. Its links must reach each later topic and nothing else, not
    // even itself.
    EXPECT_EQ(reachedFromContents, std::set<std::string>(contexts.begin() + 1, contexts.end()));
}

TEST_F(CommittedPage, ShowsEveryTopicsTextInJapaneseTitles) {
    ASSERT_EQ(document.topics.size(), 6u);
    for (std::size_t t = 0; t < document.topics.size(); ++t) {
        const helpgen::Topic& topic = document.topics[t];
        SCOPED_TRACE(topic.context);
        // Rebuilds the whole section as the outline should list it: the heading, h1 for the first
        // topic and h2 for the others, then the paragraphs in order, then the way back to the
        // contents in every topic but the contents itself. Equality of the lists means that
        // nothing is missing and nothing is added.
        std::vector<std::string> expected{(t == 0 ? "h1|" : "h2|") + topic.title};
        for (const helpgen::Paragraph& paragraph : topic.paragraphs) {
            const std::string text = PlainText(paragraph.spans);
            if (paragraph.kind == helpgen::ParagraphKind::Body) expected.push_back("p|" + text);
            else if (paragraph.kind == helpgen::ParagraphKind::Item) expected.push_back("li|" + text);
            else {
                // A row gives three cells. "Smile", a tab and ":-)  :)" become an empty cell, as a
                // picture has no text, then "td|Smile" and "td|:-)  :)".
                expected.push_back("td|");  // the picture's cell
                expected.push_back("td|" + text.substr(0, text.find('\t')));
                expected.push_back("td|" + text.substr(text.find('\t') + 1));
            }
        }
        if (t > 0) expected.push_back("p|目次に戻る");
        EXPECT_EQ(SectionTexts(topic.context), expected);
    }
    // The page is Japanese where the .hlp file needs English words.
    EXPECT_EQ(document.topics[0].title, "Grinlet ヘルプ");
    const std::vector<std::string> contents = SectionTexts("contents");
    for (const char* title : {"絵文字をコピーして貼り付ける", "通知領域のアイコン", "絵文字とコードの一覧",
                              "ウィンドウの位置と Grinlet.ini", "キー操作"})
        EXPECT_NE(std::find(contents.begin(), contents.end(), std::string("li|") + title), contents.end()) << title;
    for (const std::string& text : contents) EXPECT_EQ(text.find("Copy and paste"), std::string::npos) << text;
}

TEST_F(CommittedPage, ListsEveryEmoticonWithItsPictureNameAndCodesInOrder) {
    const std::vector<std::string> texts = SectionTexts("emoticons");
    std::size_t at = 0;
    for (const catalogue::Emoticon& e : catalogue::Emoticons) {
        // The three cells must follow one another directly, so a name beside another emoticon's
        // codes is not a match.
        const std::vector<std::string> row{"td|", "td|" + std::string(e.caption), "td|" + std::string(e.codes)};
        const auto found = std::search(texts.begin() + at, texts.end(), row.begin(), row.end());
        ASSERT_NE(found, texts.end()) << e.caption;
        // Continues behind the whole row. Rows share no cell here, unlike the lines of the .hlp
        // text, which share a line feed.
        at = found - texts.begin() + row.size();
    }
    const std::vector<std::string> pictures = Values(page, "img");
    // One such value for each emoticon, all alike: a picture missing, in another section or of
    // another size breaks the equality.
    EXPECT_EQ(pictures, std::vector<std::string>(catalogue::Count, "emoticons|16x16|PNG|16x16"));
}

hlp::Bytes Base64Decoded(const std::string& text) {
    static const std::string Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    hlp::Bytes out;
    std::uint32_t group = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        const std::size_t digit = Digits.find(c);
        if (digit == std::string::npos) {
            ADD_FAILURE() << "not base64: " << c;
            return {};
        }
        group = (group << 6) | static_cast<std::uint32_t>(digit);
        // Each digit adds 6 bits, and once 8 or more are waiting, the top 8 go out. For "TW", the
        // digits 19 and 22 give 19 * 64 + 22 = 1238 with 12 bits waiting; 1238 >> 4 is 77, the
        // letter "M", and 4 bits stay for the next byte. Older bits remain above them in group,
        // and the cast to a byte cuts them off.
        if ((bits += 6) >= 8) out.push_back(static_cast<std::uint8_t>(group >> (bits -= 8)));
    }
    return out;
}

struct Rgba {
    int width = 0, height = 0;
    hlp::Bytes pixels;  // four bytes a pixel
};

// Any PNG as 8-bit RGBA, decoded by libpng.
Rgba DecodedPng(const hlp::Bytes& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rgba out;
    // Reads the header alone, so width, height and the size of the buffer are known before any
    // pixel is decoded. On failure the result is an empty picture, 0 by 0, besides the failure
    // already recorded.
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        ADD_FAILURE() << "libpng: " << image.message;
        return out;
    }
    // Must be set between the two reading calls: PNG_IMAGE_SIZE works from it, and the second call
    // converts palette, truecolour and transparency alike to these four bytes.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // The row stride 0 means rows packed without gaps, which StripPicture's arithmetic counts on.
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) ADD_FAILURE() << "libpng: " << image.message;
    return out;
}

// Picture `index` of a strip of `size` px pictures, with every transparent pixel's colour cleared
// (a transparent pixel's colour is nobody's business).
hlp::Bytes StripPicture(const Rgba& strip, int size, int index) {
    hlp::Bytes out;
    for (int y = 0; y < size; ++y)
        for (int x = index * size; x < (index + 1) * size; ++x) {
            // The pictures lie side by side in one strip: number 2 of a 32 px strip covers x from
            // 64 to 95 in each row. The strip must be at least (index + 1) * size wide and size
            // high, as nothing is checked here.
            const std::uint8_t* p = strip.pixels.data() + 4 * (static_cast<std::size_t>(y) * strip.width + x);
            if (p[3] == 0) out.insert(out.end(), {0, 0, 0, 0});
            else out.insert(out.end(), p, p + 4);
        }
    return out;
}

// A browser on a screen of twice or three times the usual density shows each picture's 32 or 48 px
// drawing, which must be the program's own picture of that size.
TEST_F(CommittedPage, EveryPictureHasItsDrawingsForTwiceAndThreeTimesTheDensity) {
    const struct {
        const char* density;
        int size;
    } densities[] = {{"2x", 32}, {"3x", 48}};
    std::vector<const PageLine*> candidates;
    for (const PageLine& line : page)
        if (line.kind == "srcset") candidates.push_back(&line);
    // Checked before the loops, because they pick the candidates by number.
    ASSERT_EQ(candidates.size(), 2u * catalogue::Count);
    for (std::size_t d = 0; d < std::size(densities); ++d) {
        const int size = densities[d].size;
        const Rgba strip = DecodedPng(ReadBytes(Source / "resources" / ("ImgList" + std::to_string(size) + ".png")));
        for (std::size_t row = 0; row < catalogue::Count; ++row) {
            const catalogue::Emoticon& e = catalogue::Emoticons[row];
            SCOPED_TRACE(std::string(e.caption) + " at " + densities[d].density);
            // The page gives two candidates for each emoticon, the 2x one first. Row 3 therefore
            // has number 6 for 2x and number 7 for 3x.
            const PageLine& line = *candidates[2 * row + d];
            ASSERT_EQ(line.fields.size(), 5u);
            EXPECT_EQ(line.fields[0], "emoticons");
            EXPECT_EQ(line.fields[1], densities[d].density);
            EXPECT_EQ(line.fields[3], "PNG");
            const std::string prefix = "data:image/png;base64,";
            ASSERT_EQ(line.fields[4].substr(0, prefix.size()), prefix);
            const Rgba picture = DecodedPng(Base64Decoded(line.fields[4].substr(prefix.size())));
            EXPECT_EQ(picture.width, size);
            EXPECT_EQ(picture.height, size);
            // The page's picture goes through StripPicture too, as a strip of one, so that its
            // transparent pixels are cleared the same way before the bytes are compared.
            EXPECT_TRUE(StripPicture(picture, size, 0) == StripPicture(strip, size, e.imageIndex))
                << "not the program's " << size << " px picture " << e.imageIndex;
        }
    }
}

// The placement file's first line is shown as the program writes it, with both blanks before the
// parenthesis: the page keeps them in a code element that its style sheet does not let collapse.
TEST_F(CommittedPage, ShowsThePlacementFileHeaderWithBothBlanks) {
    EXPECT_EQ(Values(page, "code"), std::vector<std::string>{"placement|// Grinlet Init File  (Grinlet.ini)"});
    const std::vector<std::string> style = Values(page, "style");
    ASSERT_EQ(style.size(), 1u);
    const std::size_t rule = style[0].find("code{");
    ASSERT_NE(rule, std::string::npos) << style[0];
    // The search stops at the rule's closing brace, so the same property in another rule does not
    // count. The rule has to be written without a blank before its brace to be found at all.
    EXPECT_NE(style[0].substr(rule, style[0].find('}', rule) - rule).find("white-space:pre"), std::string::npos)
        << style[0];
}

// The same source must read differently in the two outputs: the page takes its own title, the
// third part of a jump and the @page line, while the .hlp file takes the topic's title, the jump's
// second part and the @hlp line. The "&" and "<more>" come back unharmed only if the page escapes
// them.
TEST(HelpMarkup, ThePageHasItsOwnTitlesJumpTextsAndLines) {
    Folder folder("grinlet-helpgen-page");
    WriteText(folder.path() / "small.help",
              "@title Small ヘルプ\n"
              "@topic Start Start\n"
              "@page-title はじめに\n"
              "- [[second.topic|Go on|次へ]] & <more>\n"
              "@hlp Viewer only\n"
              "@page ページだけ **太字** `a  b **c**`\n"
              "@topic second.topic 二番目\n"
              "**全部太字**\n");
    const fs::path& out = folder.path();
    ASSERT_EQ(Helpgen(out / "small.help", out / "small.hlp", out / "small.html").exitCode, 0);
    const std::vector<PageLine> page = ReadPage(out / "small.html");
    EXPECT_EQ(Values(page, "error"), std::vector<std::string>{});
    // The topic "Start" has the id "start": context names are written to the page in small
    // letters.
    EXPECT_EQ(Values(page, "text"), (std::vector<std::string>{"start|h1|はじめに", "start|li|次へ & <more>",
                                                              "start|p|ページだけ 太字 a  b **c**", "second.topic|h2|二番目",
                                                              "second.topic|p|全部太字", "second.topic|p|目次に戻る"}));
    EXPECT_EQ(Values(page, "link"), (std::vector<std::string>{"start|#second.topic", "second.topic|#start"}));
    EXPECT_EQ(Values(page, "code"), std::vector<std::string>{"start|a  b **c**"});
    const hlp::HelpFile help = hlp::Read(ReadBytes(out / "small.hlp"));
    ASSERT_EQ(help.pages.size(), 2u);
    EXPECT_EQ(TextOf(help.pages[0]), "*Start*\nGo on & <more>\nViewer only\n");
}

// Each picture strip helpgen reads, broken in turn in a copy of the resources folder.
TEST(BadHelpSource, APictureStripThatCannotBeReadIsReportedAndLeavesNothing) {
    // Each case starts from a fresh copy of these four, so the strip it breaks is the one
    // difference from a good folder. A new size that helpgen reads must be added here, or its
    // absence would make every case fail for the wrong reason.
    const char* const strips[] = {"ImgList.bmp", "ImgListMask.bmp", "ImgList32.png", "ImgList48.png"};
    const struct {
        const char* what;
        const char* strip;
        // One case puts the intact strip of 40 px pictures in the place of the 48 px one: a valid
        // PNG whose measures do not fit must be refused as well.
        std::string replacement;  // empty: the file is missing
    } cases[] = {
        {"the 16 px strip missing", "ImgList.bmp", ""},
        {"the 16 px mask not a bitmap", "ImgListMask.bmp", "not a picture"},
        {"the 32 px strip missing", "ImgList32.png", ""},
        {"the 32 px strip not a PNG", "ImgList32.png", "not a picture"},
        {"the 48 px strip cut short", "ImgList48.png", ReadText(Source / "resources" / "ImgList48.png").substr(0, 200)},
        {"the 48 px strip of 40 px pictures", "ImgList48.png", ReadText(Source / "resources" / "ImgList40.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder("grinlet-helpgen-pictures");
        const fs::path resources = folder.path() / "resources";
        fs::create_directories(resources);
        for (const char* strip : strips) fs::copy_file(Source / "resources" / strip, resources / strip);
        fs::remove(resources / c.strip);
        if (!c.replacement.empty()) WriteText(resources / c.strip, c.replacement);
        WriteText(folder.path() / "good.help", "@title T\n@topic a A\ntext\n");
        const HelpgenRun run =
            Helpgen(folder.path() / "good.help", folder.path() / "out.hlp", folder.path() / "out.html", resources);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find(c.strip), std::string::npos) << run.errors;
        // Not even the .hlp file may remain, although it could be written without the page's
        // pictures: the run gives both outputs or neither.
        EXPECT_EQ(folder.Names(), (std::set<std::string>{"good.help", "resources"}));
    }
}

}  // namespace
