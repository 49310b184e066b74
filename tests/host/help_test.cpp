// Grinlet's help file: the committed Grinlet.hlp is what helpgen writes from help/Grinlet.help, a
// help viewer finds in it what the source says, and a bad source is refused with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "hlp_reader.h"

namespace {

namespace fs = std::filesystem;

const fs::path Source = GRINLET_SOURCE_DIR;

hlp::Bytes ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string ReadText(const fs::path& path) {
    const hlp::Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct HelpgenRun {
    int exitCode;
    std::string errors;
};

HelpgenRun Helpgen(const fs::path& source, const fs::path& output) {
    const fs::path errors = fs::path(testing::TempDir()) / "grinlet-helpgen-errors.txt";
    const std::string command = std::string("\"") + GRINLET_HELPGEN + "\" \"" + source.string() + "\" \"" +
                                output.string() + "\" 2>\"" + errors.string() + "\"";
    const int status = std::system(command.c_str());
    HelpgenRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(errors)};
    fs::remove(errors);
    return run;
}

class Folder {
public:
    explicit Folder(const std::string& name) : path_(fs::path(testing::TempDir()) / name) {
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

TEST(HelpFile, TheCommittedFileIsWhatHelpgenWritesEveryTime) {
    Folder folder("grinlet-helpgen");
    const fs::path first = folder.path() / "first.hlp", second = folder.path() / "second.hlp";
    ASSERT_EQ(Helpgen(Source / "help" / "Grinlet.help", first).exitCode, 0);
    ASSERT_EQ(Helpgen(Source / "help" / "Grinlet.help", second).exitCode, 0);
    const hlp::Bytes committed = ReadBytes(Source / "help" / "Grinlet.hlp");
    EXPECT_FALSE(committed.empty()) << "help/Grinlet.hlp is not committed";
    EXPECT_TRUE(ReadBytes(first) == committed) << "help/Grinlet.hlp differs from what helpgen writes";
    EXPECT_TRUE(ReadBytes(first) == ReadBytes(second));
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"first.hlp", "second.hlp"}));
}

class CommittedHelp : public testing::Test {
protected:
    static void SetUpTestSuite() { help = hlp::Read(ReadBytes(Source / "help" / "Grinlet.hlp")); }
    static const hlp::Page& Titled(const std::string& title) {
        for (const hlp::Page& page : help.pages)
            if (hlp::Utf8(page.title) == title) return page;
        throw std::runtime_error("no page titled " + title);
    }
    static inline hlp::HelpFile help;
};

TEST_F(CommittedHelp, HasItsTitleAndTheShiftJisCharacterSet) {
    EXPECT_EQ(hlp::Utf8(help.title), "Grinlet ヘルプ");
    EXPECT_EQ(hlp::Utf8(help.mainCaption), "Grinlet ヘルプ");
    EXPECT_EQ(help.charset, 128);
}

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
    std::set<std::uint32_t> places;
    for (const auto& [hash, place] : help.contexts) places.insert(place);
    EXPECT_EQ(places.size(), help.pages.size());
    for (const hlp::Page& page : help.pages) EXPECT_TRUE(places.count(page.place)) << hlp::Utf8(page.title);
}

TEST_F(CommittedHelp, EachTopicShowsItsTitleFirstAndExplainsItsSubject) {
    struct Expected {
        const char* title;
        std::vector<const char*> phrases;
    };
    const Expected topics[] = {
        {"Grinlet Help", {"MSN Messenger", "クリップボード"}},
        {"絵文字をコピーして貼り付ける", {"*ダブルクリック*", "*Enter*", "ステータス バー", "「:-) 」", "*Ctrl+V*"}},
        {"通知領域のアイコン", {"*左クリック*", "*右クリック*", "*最小化*", "*ダブルクリック*", "[終了]"}},
        {"絵文字とコードの一覧", {"23 個"}},
        {"ウィンドウの位置と Grinlet.ini",
         {"Grinlet.exe と同じフォルダー", "// Grinlet Init File  (Grinlet.ini)", "Left=", "Top=", "Width=", "Height=",
          "読み取り専用", "前の内容のまま"}},
        {"キー操作", {"*Enter*", "*F1*", "*Shift+F10*", "*A*: バージョン情報", "*U*: 使い方", "*X*: 終了"}},
    };
    for (const Expected& expected : topics) {
        SCOPED_TRACE(expected.title);
        const std::string text = TextOf(Titled(expected.title));
        EXPECT_EQ(text.substr(0, text.find('\n')), "*" + std::string(expected.title) + "*") << "a bold heading";
        for (const char* phrase : expected.phrases) EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
    }
}

TEST_F(CommittedHelp, ListsEveryEmoticonOfTheCatalogueWithAllItsCodesInOrder) {
    const std::string text = TextOf(Titled("絵文字とコードの一覧"));
    std::size_t at = 0;
    for (const catalogue::Emoticon& e : catalogue::Emoticons) {
        const std::string row = "\n" + std::string(e.caption) + "\t" + std::string(e.codes) + "\n";
        const std::size_t found = text.find(row, at);
        EXPECT_NE(found, std::string::npos) << row;
        if (found != std::string::npos) at = found + 1;
    }
}

TEST(HelpMarkup, BoldItemsJumpsAndEscapesReachTheViewer) {
    Folder folder("grinlet-helpgen-markup");
    WriteText(folder.path() / "small.help",
              "# a comment\n"
              "@title Small ヘルプ\n"
              "\n"
              "@topic Start Start\n"
              "- [[second.topic|Go on]] and **bold** text\n"
              "Literal \\*\\* and \\[[ and a back\\\\slash   \n"
              "@topic second.topic 二番目\n"
              "**全部太字**\n");
    ASSERT_EQ(Helpgen(folder.path() / "small.help", folder.path() / "small.hlp").exitCode, 0);
    const hlp::HelpFile help = hlp::Read(ReadBytes(folder.path() / "small.hlp"));
    EXPECT_EQ(hlp::Utf8(help.title), "Small ヘルプ");
    ASSERT_EQ(help.pages.size(), 2u);
    EXPECT_EQ(TextOf(help.pages[0]), "*Start*\nGo on and *bold* text\nLiteral ** and [[ and a back\\slash\n");
    EXPECT_EQ(TextOf(help.pages[1]), "*二番目*\n*全部太字*\n");
    ASSERT_EQ(help.pages[0].jumps.size(), 1u);
    EXPECT_EQ(help.pages[0].jumps[0].hash, hlp::ContextHash("SECOND.TOPIC"));
    EXPECT_EQ(help.Target(help.pages[0].jumps[0].hash), &help.pages[1]);
}

TEST(HelpMarkup, TopicsSpreadOverSeveralBlocksKeepTheirPlaces) {
    Folder folder("grinlet-helpgen-blocks");
    std::string source = "@title Long\n";
    for (int t = 0; t < 12; ++t) {
        source += "@topic t" + std::to_string(t) + " Topic " + std::to_string(t) + "\n";
        if (t == 0)
            for (int j = 1; j < 12; ++j) source += "[[t" + std::to_string(j) + "|to " + std::to_string(j) + "]]\n";
        for (int p = 0; p < 8; ++p) source += std::string(100, 'a' + t) + " あいうえお\n";
    }
    WriteText(folder.path() / "long.help", source);
    ASSERT_EQ(Helpgen(folder.path() / "long.help", folder.path() / "long.hlp").exitCode, 0);
    const hlp::HelpFile help = hlp::Read(ReadBytes(folder.path() / "long.hlp"));
    ASSERT_EQ(help.pages.size(), 12u);
    EXPECT_GT(help.files.at("|TOPIC").size(), 2u * 0x1000) << "the topics need more than two blocks";
    ASSERT_EQ(help.pages[0].jumps.size(), 11u);
    for (int j = 1; j < 12; ++j) {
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
        if (lead >= 0xA0 && lead < 0xE0) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            try {
                const std::string c = hlp::Utf8(std::string{static_cast<char>(lead), static_cast<char>(trail)});
                if (!c.empty() && static_cast<unsigned char>(c[0]) >= 0x80) characters.push_back(c);
            } catch (const hlp::BadFile&) {  // not a code
            }
        }
    }
    ASSERT_GT(characters.size(), 7000u);
    std::string source = "@title All\n@topic all All\n", expected = "*All*\n";
    for (std::size_t i = 0; i < characters.size(); i += 100) {
        std::string line;
        for (std::size_t j = i; j < std::min(i + 100, characters.size()); ++j) line += characters[j];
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
    EXPECT_TRUE(text == expected) << "a character came back as another";
}

struct BadSource {
    const char* what;
    const char* source;
    int line;
    const char* message;
};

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
};

TEST(BadHelpSource, IsRefusedWithItsLineAndLeavesNoFile) {
    for (const BadSource& bad : BadSources) {
        SCOPED_TRACE(bad.what);
        Folder folder("grinlet-helpgen-bad");
        WriteText(folder.path() / "bad.help", bad.source);
        const HelpgenRun run = Helpgen(folder.path() / "bad.help", folder.path() / "out.hlp");
        EXPECT_EQ(run.exitCode, 1);
        const std::string where = (folder.path() / "bad.help").string() + ":" + std::to_string(bad.line) + ": error: ";
        EXPECT_EQ(run.errors.substr(0, where.size()), where) << run.errors;
        EXPECT_NE(run.errors.find(bad.message), std::string::npos) << run.errors;
        EXPECT_EQ(folder.Names(), std::set<std::string>{"bad.help"}) << "an output file was left behind";
    }
}

TEST(BadHelpSource, LeavesAnEarlierOutputAsItWas) {
    Folder folder("grinlet-helpgen-keep");
    WriteText(folder.path() / "bad.help", "@title T\n@topic a A\n[[nowhere|x]]\n");
    WriteText(folder.path() / "out.hlp", "the earlier file");
    EXPECT_EQ(Helpgen(folder.path() / "bad.help", folder.path() / "out.hlp").exitCode, 1);
    EXPECT_EQ(ReadText(folder.path() / "out.hlp"), "the earlier file");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"bad.help", "out.hlp"}));
}

TEST(BadHelpSource, AnOutputThatCannotBeWrittenIsReportedAndLeavesNothing) {
    Folder folder("grinlet-helpgen-nowhere");
    WriteText(folder.path() / "good.help", "@title T\n@topic a A\ntext\n");
    const HelpgenRun run = Helpgen(folder.path() / "good.help", folder.path() / "missing" / "out.hlp");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("cannot write"), std::string::npos) << run.errors;
    EXPECT_EQ(folder.Names(), std::set<std::string>{"good.help"});
}

}  // namespace
