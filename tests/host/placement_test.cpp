// The placement file's rules: line cutting, key lookup, the number grammar, the written bytes and the round trip.
#include "Placement.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace settings {
void PrintTo(const Placement& p, std::ostream* os) {
    *os << "(" << p.left << ", " << p.top << ", " << p.width << ", " << p.height << ")";
}
}  // namespace settings

namespace {

using namespace std::string_view_literals;
using settings::Placement;
using Lines = std::vector<std::string>;

// Shows CR, LF and NUL in failure messages.
std::string Visible(std::string_view bytes) {
    std::string shown;
    for (char c : bytes) {
        if (c == '\r') shown += "<CR>";
        else if (c == '\n') shown += "<LF>";
        else if (c == '\0') shown += "<NUL>";
        else shown += c;
    }
    return shown;
}

TEST(SplitLines, CutsAtEachKindOfBreak) {
    struct Case {
        std::string_view bytes;
        Lines lines;
    } cases[] = {
        {""sv, {}},
        {"a"sv, {"a"}},
        {"a\r\nb\r\n"sv, {"a", "b"}},
        {"a\nb\n"sv, {"a", "b"}},
        {"a\rb\r"sv, {"a", "b"}},
        {"a\r\nb"sv, {"a", "b"}},                 // the last line needs no break
        {"a\n\rb"sv, {"a", "", "b"}},             // LF CR is two breaks
        {"a\r\r\nb"sv, {"a", "", "b"}},           // CR, then CR LF
        {"a\r\n\r\nb"sv, {"a", "", "b"}},
        {"a\n\n\r\r"sv, {"a", "", "", ""}},
        {"\r\n"sv, {""}},
        {"\n\n"sv, {"", ""}},
        {" a\t \r\n"sv, {" a\t "}},               // blanks and tabs are kept
        {"a\0b\nc"sv, {"a"}},                     // NUL ends the text mid-line
        {"a\nb\0\nc"sv, {"a", "b"}},
        {"a\r\n\0\r\nb"sv, {"a"}},
        {"\0Left=5"sv, {}},
        {"x\xff\x80y\n"sv, {"x\xff\x80y"}},       // other bytes pass through untouched
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings::SplitLines(c.bytes), c.lines) << "bytes: " << Visible(c.bytes);
    }
}

TEST(ValueOf, FindsTheFirstLineWhoseNameMatches) {
    struct Case {
        Lines lines;
        std::string_view key;
        std::string value;
    } cases[] = {
        // First, before any name longer than its key: a name that is only the key's start is not the key.
        {{"Lef=3", "Left=2"}, "Left", "2"},
        {{"Reft=3", "Left=2"}, "Left", "2"},     // every letter counts, the first too
        {{"Left=10"}, "Left", "10"},
        {{"left=10"}, "Left", "10"},
        {{"LEFT=10"}, "left", "10"},
        {{"hEiGhT=7"}, "Height", "7"},
        {{" Left=10"}, "Left", ""},              // names are not trimmed
        {{"Left =10"}, "Left", ""},
        {{"Left= 10"}, "Left", " 10"},           // nor are values
        {{"Left=10 "}, "Left", "10 "},
        {{"Top=1\t"}, "Top", "1\t"},
        {{"Left=1=2"}, "Left", "1=2"},           // only the first "=" splits
        {{"Left==2"}, "Left", "=2"},
        {{"Left=1", "Left=2"}, "Left", "1"},
        {{"Left=", "Left=5"}, "Left", ""},       // an empty first match still wins
        {{"Left", "Left=5"}, "Left", "5"},       // a line without "=" is skipped
        {{"LeftX=1", "Lef=3", "Left=2"}, "Left", "2"},
        {{"Top=1", "Left=2"}, "Left", "2"},
        {{"// Grinlet Init File  (Grinlet.ini)", "", "Width=9"}, "Width", "9"},
        {{"=5"}, "Left", ""},
        {{}, "Left", ""},
        {{"Left\xc9=1"}, "Left\xe9", ""},        // only ASCII letters fold
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& line : c.lines) shown += "[" + line + "]";
        EXPECT_EQ(settings::ValueOf(c.lines, c.key), c.value) << "key " << c.key << " in " << shown;
    }
}

TEST(StrToIntDef, FollowsTheNumberGrammar) {
    struct Case {
        std::string_view text;
        std::optional<int> value;  // nullopt: the fallback
    } cases[] = {
        // decimal
        {"0", 0},
        {"7", 7},
        {"+7", 7},
        {"-7", -7},
        {"-0", 0},
        {"007", 7},
        {"-007", -7},
        {"   42", 42},
        {" -42", -42},
        {" +42", 42},
        {"2147483647", INT_MAX},
        {"+2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"0000000000002147483647", INT_MAX},
        {"-0000000000002147483648", INT_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"4294967295", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        // hexadecimal
        {"$10", 16},
        {"x10", 16},
        {"X10", 16},
        {"0x10", 16},
        {"0X10", 16},
        {"$ff", 255},
        {"$FF", 255},
        {"$aBc", 0xABC},
        {"$0", 0},
        {"0x0", 0},
        {"  $1F", 31},
        {"$7FFFFFFF", INT_MAX},
        {"$80000000", INT_MIN},
        {"$FFFFFFFF", -1},
        {"$FFFFFFFE", -2},
        {"$000000000FFFFFFFF", -1},             // leading zeros do not count as digits
        {"0x00000000000000000001", 1},
        {"$100000000", std::nullopt},           // nine significant digits
        {"$FFFFFFFFF", std::nullopt},
        {"$-1", std::nullopt},
        {"-$10", std::nullopt},                 // no sign before a prefix
        {"+$10", std::nullopt},
        {"-0x10", std::nullopt},
        {"-x10", std::nullopt},
        {"$G", std::nullopt},
        {"0x1G", std::nullopt},
        {"$ 10", std::nullopt},
        {"00x10", std::nullopt},
        {"0xx10", std::nullopt},
        {"$$10", std::nullopt},
        {"#10", std::nullopt},
        {"10h", std::nullopt},
        {"0b101", std::nullopt},
        // nothing to read
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {" -", std::nullopt},
        {"$", std::nullopt},
        {"x", std::nullopt},
        {"X", std::nullopt},
        {"0x", std::nullopt},
        {"0X", std::nullopt},
        // stray characters
        {"\t5", std::nullopt},                  // only blanks may lead, not tabs
        {"5\t", std::nullopt},
        {"5 ", std::nullopt},
        {"$10 ", std::nullopt},
        {"5\0"sv, std::nullopt},
        {"- 5", std::nullopt},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {"++5", std::nullopt},
        {"5-", std::nullopt},
        {"5a", std::nullopt},
        {"1e3", std::nullopt},
        {"1.0", std::nullopt},
        {"1,000", std::nullopt},
        {"1 000", std::nullopt},
        {"\xef\xbc\x95", std::nullopt},         // a full-width five
    };
    // Two fallbacks, so a value that happens to equal one of them cannot hide a rejection.
    for (const int fallback : {-555, 777}) {
        for (const auto& c : cases) {
            EXPECT_EQ(settings::StrToIntDef(c.text, fallback), c.value.value_or(fallback))
                << "text: '" << Visible(c.text) << "'";
        }
    }
}

TEST(ReadPlacement, TakesEachKeyOrItsDefault) {
    const Placement defaults{0, 0, 120, 300};
    struct Case {
        std::string_view file;
        Placement placement;
    } cases[] = {
        {""sv, defaults},
        {"Top=50\r\n"sv, {0, 50, 120, 300}},
        {"Left=10\r\nTop=20\r\nWidth=30\r\nHeight=40\r\n"sv, {10, 20, 30, 40}},
        {"Left=10\nTop=20\nWidth=30\nHeight=40\n"sv, {10, 20, 30, 40}},
        {"Left=10\rTop=20\rWidth=30\rHeight=40"sv, {10, 20, 30, 40}},
        {"Height=40\r\nWidth=30\r\nTop=20\r\nLeft=10"sv, {10, 20, 30, 40}},
        {"// Grinlet Init File  (Grinlet.ini)\r\n\r\nLeft=-40\r\nTop=5\r\nWidth=130\r\nHeight=310\r\n"sv,
         {-40, 5, 130, 310}},
        {"left=1\r\nTOP=2\r\nwidth=3\r\nHEIGHT=4"sv, {1, 2, 3, 4}},
        {" Left=10\r\nLeft =11\r\n"sv, defaults},
        {"Left= 10"sv, {10, 0, 120, 300}},
        {"Left=10 "sv, defaults},
        {"Width=abc\r\nLeft=5\r\nHeight=9\r\n"sv, {5, 0, 120, 9}},
        {"Left=1\r\nLeft=2\r\n"sv, {1, 0, 120, 300}},
        {"Left=abc\r\nLeft=2\r\n"sv, defaults},              // a bad first match is not skipped
        {"Left\r\nLeft=5\r\n"sv, {5, 0, 120, 300}},
        {"Left=1=2\r\n"sv, defaults},
        {"Left=1\n\rTop=2\n"sv, {1, 2, 120, 300}},
        {"Left=3\0\r\nTop=4\r\n"sv, {3, 0, 120, 300}},
        {"Left=3\r\n\0Top=4\r\n"sv, {3, 0, 120, 300}},
        {"Left=$FFFFFFFF\r\nTop=0x10\r\nWidth=x20\r\nHeight=$0\r\n"sv, {-1, 16, 32, 0}},
        {"Left=-2147483648\r\nTop=2147483647\r\nWidth=2147483648\r\nHeight=-2147483649\r\n"sv,
         {INT_MIN, INT_MAX, 120, 300}},
        {"Width=\r\nHeight=\t300\r\n"sv, defaults},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings::ReadPlacement(settings::SplitLines(c.file)), c.placement)
            << "file: " << Visible(c.file);
    }
}

TEST(ReadPlacement, FallsBackToTheDefaultsItIsGiven) {
    // The window's default size at 200 % scaling: only what the file lacks takes it, the rest is read as saved.
    const Placement at192{0, 0, 240, 600};
    struct Case {
        std::string_view file;
        Placement placement;
    } cases[] = {
        {""sv, at192},
        {"Left=10\r\nTop=20\r\nWidth=130\r\nHeight=310\r\n"sv, {10, 20, 130, 310}},
        {"Top=50\r\nWidth=abc\r\n"sv, {0, 50, 240, 600}},
        {"Height=310\r\n"sv, {0, 0, 240, 310}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings::ReadPlacement(settings::SplitLines(c.file), at192), c.placement)
            << "file: " << Visible(c.file);
    }
}

// The program reads no more of the file than this (Windows-side: win.placement_test holds the edge); a placement file
// holds some 90 bytes, and the README promises users 64 KiB.
TEST(ReadPlacement, TheLargestFileReadIsTheSixtyFourKibibytesTheReadmeGives) {
    EXPECT_EQ(settings::kLargestFile, 65536u);
}

TEST(WritePlacement, WritesSixLinesEndingInCrLf) {
    struct Case {
        Placement placement;
        std::string_view numbers;  // the last four lines
    } cases[] = {
        {{0, 0, 120, 300}, "Left=0\r\nTop=0\r\nWidth=120\r\nHeight=300\r\n"},
        {{-40, 5, 130, 310}, "Left=-40\r\nTop=5\r\nWidth=130\r\nHeight=310\r\n"},
        {{INT_MIN, INT_MAX, -1, 1000000}, "Left=-2147483648\r\nTop=2147483647\r\nWidth=-1\r\nHeight=1000000\r\n"},
        {{1, 20, 300, 4000}, "Left=1\r\nTop=20\r\nWidth=300\r\nHeight=4000\r\n"},
    };
    const std::string header = "// Grinlet Init File  (Grinlet.ini)\r\n\r\n";
    for (const auto& c : cases) {
        EXPECT_EQ(settings::WritePlacement(c.placement), header + std::string(c.numbers));
    }
}

TEST(WritePlacement, ReadsBackTheSamePlacement) {
    const Placement cases[] = {
        {0, 0, 120, 300},
        {-40, -7, 0, 1},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX},
        {1920, 1080, 3840, 2160},
    };
    for (const auto& p : cases) {
        const std::string file = settings::WritePlacement(p);
        EXPECT_EQ(settings::ReadPlacement(settings::SplitLines(file)), p) << "file: " << Visible(file);
    }
}

}  // namespace
