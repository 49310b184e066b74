/*
 * Tries Sized on both sides of its limit, 10 and 11, and Signed only with a positive value.
 */
#include "Reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(Reader, RefusesTheTooLarge) {
    try {
        Sized(11);
        FAIL() << "11 was not refused as too large";
    } catch (const std::runtime_error& error) {
        // Any runtime_error lands here, so the text tells which refusal it was.
        EXPECT_EQ(std::string("too large"), error.what());
    }
}

TEST(Reader, TakesTheLargest) { EXPECT_EQ(10, Sized(10)); }

TEST(Reader, TakesAPositive) { EXPECT_EQ(5, Signed(5)); }

TEST(Reader, Starts) { EXPECT_EQ(3, Started(3)); }
