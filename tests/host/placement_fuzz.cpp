// Throws arbitrary bytes at the placement file's rules: every input must give four integers and keep the rules' invariants.
// Built as a bounded GoogleTest loop (the fixed seed and a new one each run, fuzz_seeds.h), or with GRINLET_LIBFUZZER as an open-ended libFuzzer target.
#include "Placement.h"

#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// A second reading of the number grammar, built on std::from_chars, to check StrToIntDef against.
std::optional<int> ReferenceNumber(std::string_view text) {
    while (text.starts_with(' ')) text.remove_prefix(1);
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (!text.starts_with(prefix)) continue;
        std::string_view digits = text.substr(prefix.size());
        if (digits.empty()) return std::nullopt;
        while (digits.size() > 1 && digits.starts_with('0')) digits.remove_prefix(1);
        if (digits.size() > 8) return std::nullopt;
        std::uint32_t pattern = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pattern, 16);
        if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        return static_cast<int>(pattern);
    }
    const bool plus = text.starts_with('+');
    if (plus) text.remove_prefix(1);
    // from_chars takes a "-" of its own, which must not follow a "+".
    if (plus && text.starts_with('-')) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Which rule of the grammar refuses a number, read character by character as the rules read it (the first that fails
// refuses), or "" when it is a number. The fuzz must reach each.
std::string RefusingRule(std::string_view text) {
    while (text.starts_with(' ')) text.remove_prefix(1);
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (!text.starts_with(prefix)) continue;
        const std::string_view digits = text.substr(prefix.size());
        if (digits.empty()) return "no digit after a hexadecimal prefix";
        int significant = 0;
        for (const char c : digits) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return "a character that is no hexadecimal digit";
            if (significant == 0 && c == '0') continue;
            if (++significant > 8) return "more than eight significant hexadecimal digits";
        }
        return "";
    }
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return "no decimal digit";
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return "a character that is no decimal digit";
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > (negative ? 2147483648LL : 2147483647LL)) return "a decimal number beyond 32 bits";
    }
    return "";
}

// How often each rule refused a number.
using Reached = std::map<std::string, int>;

std::string CheckNumber(std::string_view text, Reached* reached) {
    if (reached) {
        if (const std::string rule = RefusingRule(text); !rule.empty()) ++(*reached)[rule];
    }
    constexpr int kFallback = 0x5EED;
    const int expected = ReferenceNumber(text).value_or(kFallback);
    if (settings::StrToIntDef(text, kFallback) != expected) {
        return "StrToIntDef disagrees with from_chars on '" + std::string(text) + "'";
    }
    return {};
}

// The first broken invariant for these bytes, or "" when all hold.
std::string CheckAnyBytes(std::string_view bytes, Reached* reached = nullptr) {
    const std::vector<std::string> lines = settings::SplitLines(bytes);
    std::string rejoined;
    for (const std::string& line : lines) {
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            return "a line holds a CR, LF or NUL";
        }
        rejoined += line + "\r\n";
    }
    if (settings::SplitLines(rejoined) != lines) return "lines change when joined with CR LF and cut again";

    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        if (std::string failure = CheckNumber(std::string_view(line).substr(equals + 1), reached); !failure.empty()) {
            return failure;
        }
    }
    if (std::string failure = CheckNumber(bytes, reached); !failure.empty()) return failure;

    const settings::Placement read = settings::ReadPlacement(lines);
    if (settings::ReadPlacement(settings::SplitLines(settings::WritePlacement(read))) != read) {
        return "the placement read does not survive writing and reading again";
    }
    return {};
}

}  // namespace

#ifdef GRINLET_LIBFUZZER

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = CheckAnyBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}

#else

#include "fuzz_seeds.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

namespace {

// Pieces that steer random inputs into the grammar's interesting corners.
const std::string_view kPieces[] = {
    "Left", "Top", "Width", "Height", "left", "HEIGHT", "=", "=", "$", "x", "X", "0x", "0X",
    "-", "+", " ", " ", "\t", "\r", "\n", "\r\n", std::string_view("\0", 1),
    "0", "00000000", "1", "7", "9", "F", "f", "a", "G", "80000000", "FFFFFFFF", "2147483647",
    "2147483648", "4294967295",
};

std::string RandomInput(std::mt19937& random) {
    std::uniform_int_distribution<int> pieceCount(0, 16);
    std::uniform_int_distribution<std::size_t> pickPiece(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string input;
    for (int n = pieceCount(random); n > 0; --n) {
        if (percent(random) < 10) {
            input += static_cast<char>(anyByte(random));
        } else {
            input += kPieces[pickPiece(random)];
        }
    }
    return input;
}

// The rules that refuse a number, each of which every seed must reach on its own: in 200000 inputs each refuses some
// thousands of numbers, a rule that the pieces no longer steer towards a few dozen at most.
const char* const kRefusingRules[] = {
    "no digit after a hexadecimal prefix",  "a character that is no hexadecimal digit",
    "more than eight significant hexadecimal digits", "no decimal digit",
    "a character that is no decimal digit", "a decimal number beyond 32 bits",
};
constexpr int kReachedAtLeast = 100;

TEST(PlacementFuzz, AnyBytesGiveFourIntegersAndKeepTheInvariants) {
    for (const unsigned seed : FuzzSeeds(20240611)) {
        std::mt19937 random(seed);
        Reached reached;
        constexpr int kInputs = 200000;
        for (int i = 0; i < kInputs; ++i) {
            const std::string input = RandomInput(random);
            const std::string failure = CheckAnyBytes(input, &reached);
            ASSERT_TRUE(failure.empty()) << failure << " (" << SeedTrace(seed) << ", input #" << i << ", " << input.size()
                                         << " bytes)";
        }
        std::cout << "seed " << seed << ", numbers refused by each rule:";
        for (const char* rule : kRefusingRules) {
            EXPECT_GE(reached[rule], kReachedAtLeast) << "the inputs no longer reach the rule: " << rule << " ("
                                                      << SeedTrace(seed) << ")";
            std::cout << " \"" << rule << "\" " << reached[rule] << ";";
        }
        std::cout << std::endl;
    }
}

// The rule that refuses each number, as the loop above counts them.
TEST(PlacementFuzz, RefusingRuleNamesTheRuleThatRefuses) {
    const struct {
        std::string_view text;
        std::string rule;
    } cases[] = {
        {"  12", ""}, {"$ffffffff", ""}, {"0x000000012345678", ""}, {"-2147483648", ""},
        {"$", "no digit after a hexadecimal prefix"}, {"x1g", "a character that is no hexadecimal digit"},
        {"X123456789g", "more than eight significant hexadecimal digits"}, {"+", "no decimal digit"},
        {"+-1", "a character that is no decimal digit"}, {"2147483648", "a decimal number beyond 32 bits"},
        {"99999999999x", "a decimal number beyond 32 bits"},
    };
    for (const auto& c : cases) EXPECT_EQ(RefusingRule(c.text), c.rule) << "text: '" << c.text << "'";
}

// The oracle itself must agree with a few readings fixed by hand, or the loop above proves nothing.
TEST(PlacementFuzz, ReferenceNumberReadsKnownTexts) {
    struct Case {
        std::string_view text;
        std::optional<int> value;
    } cases[] = {
        {" -12", -12}, {"+12", 12}, {"$FFFFFFFF", -1}, {"0x000000010", 16}, {"+-1", std::nullopt},
        {"--1", std::nullopt}, {"-", std::nullopt}, {"$", std::nullopt}, {"$100000000", std::nullopt},
        {"2147483648", std::nullopt}, {"-2147483648", INT32_MIN}, {"$-1", std::nullopt}, {"1 ", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReferenceNumber(c.text), c.value) << "text: '" << c.text << "'";
    }
}

}  // namespace

#endif
