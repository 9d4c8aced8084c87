/*
 * Pins the text of NumberFormat and EngFormat for result lines, the limits from LowerLimit and
 * UpperLimit, and the verdicts of PassFail. The format functions take a code whose digits shape
 * the field. A negative code truncates where a positive one rounds, and values too large for the
 * field, infinities and NaN raise InternalError instead of giving text. EngFormat scales the value
 * to a prefix from pico to tera before formatting and then appends the unit, in which ';' markers
 * remove the nearby blanks.
 */
#include "core/ResultFormat.h"
#include "core/InternalError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korvane;

namespace {

// An empty text marks a case that is expected to throw.
struct NumberCase {
    float value;
    float code;
    const char* text;
};

struct EngCase {
    float value;
    const char* unit;
    float code;
    const char* text;
};

} // namespace

TEST(NumberFormat, DocumentedExamples) {
    const NumberCase cases[] = {
        {1.5f, 3.2f, "  1.50"}, {-0.25f, 1.1f, "-0.3"},   {12.345f, 103, " 12.3"},
        {0.5f, 4, "   1"},      {9.996f, 103, " 10.0"},   {5, 103, " 5.00"},
        {0, 103, " 0.00"},      {-0.004f, 1.2f, "-0.00"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(NumberFormat(c.value, c.code), c.text) << c.value << " " << c.code;
}

TEST(NumberFormat, FreeFormatPutsAZeroBeforeThePoint) {
    const NumberCase cases[] = {
        {0.5f, 0, " 0.5"}, {-0.25f, 0, "-0.25"}, {0, 0, " 0"}, {12, 0, " 12"}, {-3.5f, 0, "-3.5"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(NumberFormat(c.value, c.code), c.text) << c.value;
}

TEST(NumberFormat, SignificantDigitsWidenAndCarry) {
    const NumberCase cases[] = {
        {123, 103, "  123"},          // whole: a blank keeps the width of " 12.3"
        {99.96f, 103, "  100"},       // the carry takes the last decimal
        {0.9996f, 103, " 1.00"},      // below one the decimals count from the point
        {50, 1103, "          50.0"}, // hundreds widen the field
        {10, 607, "     10.00000"},   {100, 607, "     100.0000"},
        {12.345f, -103, " 12.3"}, // a negative code truncates ...
        {9.996f, -103, " 9.99"},  // ... and so never carries
        {-12.35f, 103, "-12.4"},  // half away from zero, sign kept
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(NumberFormat(c.value, c.code), c.text) << c.value << " " << c.code;
}

TEST(NumberFormat, RoundsOnTheDecimalTextNotOnBinaryNoise) {
    // 0.29 and 1.005 have no exact binary value; their digits must still decide.
    EXPECT_EQ(NumberFormat(0.29f, -1.2f), " 0.29");
    // 1.005f is stored slightly below 1.005 yet rounds up to 1.01. -2.5 goes to -3 when rounded
    // and to -2 when truncated.
    EXPECT_EQ(NumberFormat(1.005f, 1.2f), " 1.01");
    EXPECT_EQ(NumberFormat(-2.5f, 1), "-3");
    EXPECT_EQ(NumberFormat(-2.5f, -1), "-2");
}

TEST(NumberFormat, TinyAndLargeValuesStayPlainDecimals) {
    EXPECT_EQ(NumberFormat(0.00001f, 1.5f), " 0.00001");     // Str writes 1E-05
    EXPECT_EQ(NumberFormat(12345678.0f, 3), " 12345680");    // Str writes 1.234568E+07
    // 999999.94f keeps seven significant digits, 999999.9, and the further decimals the code asks
    // for are zeros.
    EXPECT_EQ(NumberFormat(999999.94f, 1.2f), " 999999.90"); // seven digits, then zeros
}

TEST(NumberFormat, UnitsDigitOneIsRefusedWithTheErrorText) {
    EXPECT_EQ(NumberFormat(5, 101), "Error: IntFrac= 101 ");
    EXPECT_EQ(NumberFormat(5, 201), "Error: IntFrac= 201 ");
    // The text shows the code without its sign, so -101 reads as 101.
    EXPECT_EQ(NumberFormat(5, -101), "Error: IntFrac= 101 ");
    // The caller prints the text as it is, whatever the value.
    EXPECT_EQ(NumberFormat(std::numeric_limits<float>::quiet_NaN(), 101), "Error: IntFrac= 101 ");
}

TEST(NumberFormat, OverflowIsAnInternalErrorNotANumber) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const NumberCase cases[] =
        {
            {1e38f, 3.2f, ""}, {1e38f, 103, ""}, {9.9e37f, 1, ""},
            {inf, 0, ""},      {-inf, 3.2f, ""}, {nan, 103, ""},
            {nan, 0, ""},      {5, inf, ""},     {1e10f, 1.9f, ""}, // 19 digits at nine decimals
        };
    for (const NumberCase& c : cases)
        EXPECT_THROW(NumberFormat(c.value, c.code), InternalError) << c.value << " " << c.code;
    // Fifteen digits are still a number.
    EXPECT_EQ(NumberFormat(1e8f, 1.6f), " 100000000.000000");
}

TEST(EngFormat, DocumentedExamples) {
    const EngCase cases[] = {
        {0.0123f, "V", 103, " 12.3 mV"},      {12000000, ";Hz", 103, "12.0 MHz"},
        {0.9996f, "V", 3.1f, "  1.0 V "},     {0, "V", 103, " 0.00 V "},
        {0.002f, "V", 12, "           2 mV"}, {0.00005f, "V", 1103, "          50.0 \xB5V"},
    };
    for (const EngCase& c : cases)
        EXPECT_EQ(EngFormat(c.value, c.unit, c.code), c.text) << c.value;
}

// Columns of the verification tests' result lines, as their layouts show them.
TEST(EngFormat, ResultLineColumns) {
    const EngCase cases[] = {
        {10, "V", 12, "          10 V "},
        {-0.00005f, "V", 1103, "         -50.0 \xB5V"},
        {0.001f, "V", 6, "     1 mV"},
        {-1, "V", 6, "    -1 V "},
        {0.0965f, "V", 303, "  96.5 mV"},
        {0.1f, "V", 503, "     100 mV"},
        {99.25f, "", 204, " 99.25 "},
        {0.1008f, "V", 204, " 100.8 mV"},
        {0.1001f, "V", 304, "  100.1 mV"},
        {0.00601f, "V", 504, "    6.010 mV"},
        {0.0052f, "V/", 304, "  5.200 mV/"},
        {175e6f, "Hz", 5, "  175 MHz"},
        {0.01f, "s", 607, "     10.00000 ms"},
        {0.1f, "s", 607, "     100.0000 ms"},
        {200, ";", 3, "200 "},
        {20, ";", 3, "20 "},
        {0.46e-6f, "s", 303, "   460 ns"},
        {200e-6f, ";V", 103, "200 \xB5V"},
        {1, ";V", 103, "1.00 V "},
        {1e6f, "Hz", 0, " 1 MHz"},
        {0.5f, "V pp", 104, " 500.0 mV pp"},
    };
    for (const EngCase& c : cases)
        EXPECT_EQ(EngFormat(c.value, c.unit, c.code), c.text)
            << c.value << " '" << c.unit << "' " << c.code;
}

TEST(EngFormat, PrefixesFromPicoToTera) {
    const EngCase cases[] = {
        {5e-12f, "s", 103, " 5.00 ps"},
        {5e-9f, "s", 103, " 5.00 ns"},
        {5e-6f, "s", 103, " 5.00 \xB5s"},
        {5e-3f, "s", 103, " 5.00 ms"},
        {5, "s", 103, " 5.00 s "},
        {5e3f, "Hz", 103, " 5.00 kHz"},
        {5e6f, "Hz", 103, " 5.00 MHz"},
        {5e9f, "Hz", 103, " 5.00 GHz"},
        {5e12f, "Hz", 103, " 5.00 THz"},
        {5e15f, "Hz", 103, "  5000 THz"}, // nothing beyond tera: no roll-over either
    };
    for (const EngCase& c : cases)
        EXPECT_EQ(EngFormat(c.value, c.unit, c.code), c.text) << c.value;
}

TEST(EngFormat, RollOverOnlyForAPositiveCode) {
    EXPECT_EQ(EngFormat(0.9997f, "V", 103), " 1.00 V ");
    EXPECT_EQ(EngFormat(-0.9997f, "V", 103), "-1.00 V ");
    EXPECT_EQ(EngFormat(0.9997f, "V", -103), "  999 mV");
    // Code 0 keeps the scaled digits, 999.7, so the value stays in mV.
    EXPECT_EQ(EngFormat(0.9997f, "V", 0), " 999.7 mV");
    // 999.4 rounds to 999, short of 1000, so Hz takes no prefix.
    EXPECT_EQ(EngFormat(999.4f, "Hz", 103), "  999 Hz ");
}

TEST(EngFormat, MarkersTrimAndEmptyUnitKeepsTheScale) {
    // A leading ';' drops the blank before the number, and a trailing ';' drops the blank after
    // the unit.
    EXPECT_EQ(EngFormat(0.0123f, "V;", 303), "  12.3 mV");
    EXPECT_EQ(EngFormat(5, "V;", 103), " 5.00 V");
    EXPECT_EQ(EngFormat(5, ";V;", 103), "5.00 V");
    EXPECT_EQ(EngFormat(0.0123f, "", 103), " 12.3 "); // scaled, but no prefix or unit
    EXPECT_EQ(EngFormat(0.0123f, ";", 103), "12.3 ");
    EXPECT_EQ(EngFormat(0.0123f, ";;", 103), "12.3");
}

TEST(EngFormat, OverflowIsAnInternalError) {
    EXPECT_THROW(EngFormat(std::numeric_limits<float>::infinity(), "V", 103), InternalError);
    EXPECT_THROW(EngFormat(std::numeric_limits<float>::quiet_NaN(), "V", 0), InternalError);
    EXPECT_THROW(EngFormat(9.9e37f, "V", 304), InternalError); // "no measurement" as a reading
}

TEST(Limits, PercentFollowsTheSignAbsoluteIsAnAmount) {
    struct Case {
        float nominal, tolerance, lower, upper;
    } cases[] = {
        {10, 1, 9.9f, 10.1f}, {-10, 1, -10.1f, -9.9f},
        {0, -2, -2, 2},       {0.5f, -0.25f, 0.25f, 0.75f},
        {5, 0, 5, 5},         {1, 29.2f, 0.708f, 1.292f},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ needs the computed float to equal the float of the literal, such as 0.708f for
        // 1 less 29.2 percent. A positive tolerance is a percentage of the nominal's size, so for
        // -10 the lower limit is -10.1. A negative tolerance is an amount either side.
        EXPECT_EQ(LowerLimit(c.nominal, c.tolerance), c.lower) << c.nominal << " " << c.tolerance;
        EXPECT_EQ(UpperLimit(c.nominal, c.tolerance), c.upper) << c.nominal << " " << c.tolerance;
    }
    // 3e38 plus 50 percent passes the largest float, so the limit cannot be formed.
    EXPECT_THROW(UpperLimit(3e38f, 50), InternalError);
}

// ">PASS" marks a pass near a limit: 10.09 against 10.1 is marked, 10.05 is not, and a limit
// itself counts as inside. Mode 0 checks both limits, and there a zero tolerance gives "Parameter
// Error". With a tolerance, mode -1 passes from the lower limit up and mode 1 passes up to the
// upper limit. With zero tolerance, mode -1 fails 1.01 above a nominal of 1 and mode 1 fails 1
// below a nominal of 2.
TEST(PassFail, VerdictsAndCodes) {
    struct Case {
        float nominal, tolerance;
        int16_t mode;
        float measured;
        const char* verdict;
        int16_t code;
    } cases[] = {
        {10, 1, 0, 10.05f, " PASS", 0},
        {10, 1, 0, 10.09f, ">PASS", 0},
        {10, 1, 0, 10.2f, " FAIL", -1},
        {10, 1, 0, 9.9f, ">PASS", 0}, // a limit typed as text is inside
        {10, 1, 0, 10.1f, ">PASS", 0},
        {-10, 1, 0, -10.09f, ">PASS", 0},
        {-10, 1, 0, -9.95f, " PASS", 0},
        {-10, 1, 0, -10.2f, " FAIL", -1},
        {0, -2, 0, 1.5f, ">PASS", 0},
        {0, -2, 0, 1.4f, " PASS", 0},
        {0, -2, 0, -2, ">PASS", 0},
        {0, -2, 0, -2.01f, " FAIL", -1},
        {1, 29.2f, -1, 0.71f, " PASS", 0},
        {1, 29.2f, -1, 0.708f, " PASS", 0},
        {1, 29.2f, -1, 0.70f, " FAIL", -1},
        {1, 29.2f, -1, 5, " PASS", 0},
        {1, 0, -1, 1.01f, " FAIL", -1},
        {1, 0, -1, 0.5f, " PASS", 0},
        {2, 0, 1, 2, " PASS", 0},
        {2, 0, 1, 1, " FAIL", -1},
        {2, 10, 1, 2.2f, " PASS", 0},
        {2, 10, 1, 2.21f, " FAIL", -1},
        {5, 0, 0, 5, "Parameter Error", 0},
    };
    for (const Case& c : cases) {
        // Starting at 99 shows that every path writes the code: 0 for a pass and for the parameter
        // error, -1 for a fail.
        int16_t code = 99;
        EXPECT_EQ(PassFail(c.nominal, c.tolerance, c.mode, c.measured, code), c.verdict)
            << c.nominal << " " << c.tolerance << " mode " << c.mode << " reading " << c.measured;
        EXPECT_EQ(code, c.code) << c.nominal << " " << c.tolerance << " reading " << c.measured;
    }
}

TEST(PassFail, AReadingThatIsNoNumberFailsInEveryMode) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int16_t mode : {int16_t(-1), int16_t(0), int16_t(1)})
        for (float reading : {nan, inf, -inf}) {
            int16_t code = 0;
            EXPECT_EQ(PassFail(1, 29.2f, mode, reading, code), " FAIL") << mode << " " << reading;
            EXPECT_EQ(code, VerdictFail);
        }
    int16_t code = 0;
    // A nominal that is not a number throws instead of giving a verdict.
    EXPECT_THROW(PassFail(nan, 1, 0, 1, code), InternalError);
}
