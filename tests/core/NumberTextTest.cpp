/*
 * Checks Str's number text: a blank or minus in front, no zero before the decimal point, seven
 * significant digits for float and fifteen for double, with exponent form at the extremes.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

using korvane::Str;

TEST(Str, WholeNumbersCarryTheirSignPosition) {
    EXPECT_EQ(Str(110), " 110");
    EXPECT_EQ(Str(-120), "-120");
    EXPECT_EQ(Str(0), " 0");
}

// 1234567 still fits in seven digits; 12345678 does not, and it turns to exponent form rounded to
// 1.234568.
TEST(Str, SinglePrecisionTexts) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.5f, " .5"},
        {12.0f, " 12"},
        {-0.25f, "-.25"},
        {0.0f, " 0"},
        {0.1f, " .1"},
        {1.5f, " 1.5"},
        {0.0012f, " .0012"},
        {1234567.0f, " 1234567"},
        {12345678.0f, " 1.234568E+07"},
        {1e-5f, " 1E-05"},
        {-3.3e-7f, "-3.3E-07"},
        {99.99f, " 99.99"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(c.value), c.text) << c.value;
}

TEST(Str, DoublePrecisionKeepsFifteenDigits) {
    EXPECT_EQ(Str(0.1), " .1");
    EXPECT_EQ(Str(1.0 / 3.0), " .333333333333333");
    EXPECT_EQ(Str(-2.5), "-2.5");
}
