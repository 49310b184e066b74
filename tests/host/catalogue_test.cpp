// The emoticon table as users see it, and the copy-text rule.
#include "Catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct Expected {
    const char* caption;
    const char* codes;
    const char* copied;
};

// Written out independently of the table, so a slip in either shows: a new emoticon is added here by hand, as it is
// to catalogue/Catalogue.cpp, never copied from there.
const Expected kExpected[] = {
    {"Smile", ":-)  :)", ":-) "},
    {"Smile D", ":-D :D :-d :d :-> :>", ":-D "},
    {"Smile O", ":-O  :o", ":-O "},
    {"Smile P", ":-P  :p", ":-P "},
    {"Wink", ";-)  ;)", ";-) "},
    {"Sad", ":-(  :(  :-<  :<", ":-( "},
    {"Crocked", ":-S  :S  :-s  :s", ":-S "},
    {"Disgust", ":-|  :|", ":-| "},
    {"Thumb Up", "(Y)  (y)", "(Y) "},
    {"Thumb Down", "(N)  (n)", "(N) "},
    {"Love", "(L)  (l)", "(L) "},
    {"UnLove", "(U)  (u)", "(U) "},
    {"Lips", "(K)  (k)", "(K) "},
    {"Gift", "(G)  (g)", "(G) "},
    {"Rose", "(F)  (f)", "(F) "},
    {"e-mail", "(E)  (e)", "(E) "},
    {"Messenger", "(M)  (m)", "(M) "},
    {"Female", "(X)  (x)", "(X) "},
    {"Male", "(Z)  (z)", "(Z) "},
    {"Photo", "(P)  (p)", "(P) "},
    {"Beer", "(B)  (b)", "(B) "},
    {"Coctail", "(D)  (d)", "(D) "},
    {"Vampire", ":-[  :[", ":-[ "},
};

// What a failure here asks for: this test's own list is changed by hand.
constexpr const char* ByHand =
    "tests/host/catalogue_test.cpp holds the catalogue on its own (kExpected): when the change to "
    "catalogue/Catalogue.cpp is meant, write the same entry into kExpected by hand";

TEST(Catalogue, HoldsTheEntriesOfThisTestsOwnListInOrder) {
    ASSERT_EQ(catalogue::Emoticons.size(), std::size(kExpected)) << ByHand;
    for (std::size_t i = 0; i < catalogue::Count; ++i) {
        const auto& entry = catalogue::Emoticons[i];
        SCOPED_TRACE(testing::Message() << kExpected[i].caption << ": " << ByHand);
        EXPECT_EQ(entry.caption, kExpected[i].caption);
        EXPECT_EQ(entry.codes, kExpected[i].codes);
        EXPECT_EQ(entry.imageIndex, static_cast<int>(i));
        EXPECT_EQ(catalogue::CopiedText(entry.codes), kExpected[i].copied);
        EXPECT_LE(entry.caption.size(), 10u);
    }
}

TEST(Catalogue, EveryEntryIsDistinct) {
    std::set<std::string_view> captions, copied;
    for (const auto& entry : catalogue::Emoticons) {
        captions.insert(entry.caption);
        copied.insert(catalogue::CopiedText(entry.codes));
    }
    EXPECT_EQ(captions.size(), catalogue::Count);
    EXPECT_EQ(copied.size(), catalogue::Count);  // "(P) " and ":-P " are different emoticons
}

TEST(CopiedText, IsThePreferredCodeAndTheBlankAfterIt) {
    struct Case {
        std::string codes, copied;
    } cases[] = {
        {":-)  :)", ":-) "},      // the blank is kept: four characters, not three
        {":-D :D", ":-D "},       // one blank between codes
        {"(Y)  (y)", "(Y) "},
        {" leading", " "},        // a blank first copies just that blank
        {"solo", "solo"},         // no blank at all: the whole text
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(catalogue::CopiedText(c.codes), c.copied) << "codes: '" << c.codes << "'";
    }
}

}  // namespace
