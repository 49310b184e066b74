// Every text that states how many emoticons Grinlet has, held to the catalogue's count: the read-me, the user's
// read-me, the help's source and the test that quotes the help. Each statement is found by its words;
// one that is reworded so that they no longer find it fails here too, so that it is not left unchecked.
#include "Catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path Source = GRINLET_SOURCE_DIR;

struct Statement {
    const char* file;     // below the source folder
    const char* pattern;  // the count is its first group
    int times;            // how often the file states it so
};

const Statement kStatements[] = {
    {"README.md", R"(a narrow palette of (\d+) emoticons)", 1},
    {"dist/readme.txt", R"((\d+) 個の絵文字)", 1},
    {"help/Grinlet.help", R"((\d+) 個の絵文字)", 2},
    {"tests/realwindow/help.sh", R"((\d+) 個の絵文字)", 1},
};

TEST(CountTexts, EveryStatementOfTheCountIsTheCataloguesCount) {
    const std::string count = std::to_string(catalogue::Count);
    for (const Statement& statement : kStatements) {
        SCOPED_TRACE(statement.file);
        std::ifstream file(Source / statement.file);
        ASSERT_TRUE(file) << "cannot read " << statement.file;
        const std::regex pattern(statement.pattern);
        int found = 0, number = 0;
        for (std::string line; std::getline(file, line);) {
            ++number;
            for (std::sregex_iterator match(line.begin(), line.end(), pattern), end; match != end; ++match) {
                ++found;
                EXPECT_EQ((*match)[1].str(), count)
                    << statement.file << ":" << number << ": says " << (*match)[1] << " where the catalogue "
                    << "(catalogue/Catalogue.h, Count) holds " << count << " emoticons: write " << count << " there";
            }
        }
        EXPECT_EQ(found, statement.times)
            << statement.file << " states the count " << found << " times where this test looks for "
            << statement.times << " (\"" << statement.pattern << "\"): a statement was reworded or added; "
            << "change this test's list, tests/host/count_texts_test.cpp, with it";
    }
}

}  // namespace
