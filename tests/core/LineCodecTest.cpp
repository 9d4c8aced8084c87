/*
 * Checks that ExpandLine undoes CompressLine. Runs of three or more blanks become byte 1 and a
 * count character, and fixed phrases become single control bytes. Fixed cases pin the compressed
 * bytes, and a seeded random run checks the round trip over mixed pieces.
 */
#include "core/LineCodec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace korvane;

// The count character is 30 plus the run length: 3 blanks give '!' and 10 give character 40.
TEST(LineCodec, RunsOfBlanksAndTokens) {
    struct Case {
        std::string line, compressed;
    } cases[] = {
        {"", ""},
        {std::string(10, ' '), std::string("\x01") + char(40)},
        {"a  b", "a  b"}, // one or two blanks stay
        {"a   b", std::string("a\x01!b")},
        {"CH 1   VERTICAL SCALE - MEASURED", "CH 1\x01!\x02\x03\x04"},
        {"  5.0 mV  6 \xB5V div 175 MHz LIMIT  PASS FAIL",
         "  5.0\x05  6\x06 \x07 175\x08 \x0E  \x0F \x10"},
        {"a\tb\r\n", "a\tb\r\n"}, // tab and line ends are no codes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompressLine(c.line), c.compressed) << c.line;
        EXPECT_EQ(ExpandLine(c.compressed), c.line) << c.line;
    }
}

TEST(LineCodec, ARunOfMoreThan225BlanksIsSplit) {
    for (int n : {225, 226, 227, 228, 450, 451, 1000}) {
        std::string line = "x" + std::string(static_cast<size_t>(n), ' ') + "y";
        EXPECT_EQ(ExpandLine(CompressLine(line)), line) << n;
    }
    // 225 blanks fit one count, character 255. A run of 226 leaves one blank written plainly, and
    // a run of 228 leaves three for a second run.
    EXPECT_EQ(CompressLine(std::string(226, ' ')), std::string("\x01\xFF "));
    EXPECT_EQ(CompressLine(std::string(228, ' ')), std::string("\x01\xFF\x01!"));
}

TEST(LineCodec, ACountCharacterNeverCompletesAToken) {
    // The count of 50 blanks is "P": before "ASS" it would be read as "PASS".
    const std::pair<int, std::string> cases[] = {
        {40, "AIL"}, {46, "IMIT"}, {47, "EASURED"}, {50, "ASS"}, {56, "ERTICAL SCALE"}, {70, "iv"},
    };
    for (const auto& [n, rest] : cases) {
        std::string line = std::string(static_cast<size_t>(n), ' ') + rest;
        EXPECT_EQ(ExpandLine(CompressLine(line)), line) << n;
    }
}

TEST(LineCodec, OldLogLinesStillRead) {
    // Written by the first writer: a run of 50 blanks before "PASS", 20 before "FAIL".
    EXPECT_EQ(ExpandLine(std::string("\x01P\x0F\x01\x32\x10")),
              std::string(50, ' ') + "PASS" + std::string(20, ' ') + "FAIL");
}

TEST(LineCodec, DamagedCodesReadBackWithoutLoss) {
    EXPECT_EQ(ExpandLine("abc\x01"), "abc\x01");
    // A byte 1 at the end stays as it is. 0x05 cannot be a count, so the byte 1 before it stays
    // and 0x05 expands to " mV".
    EXPECT_EQ(ExpandLine(std::string("a\x01\x05") + "b"), "a\x01 mVb");
}

TEST(LineCodec, RandomLinesSurviveTheRoundTrip) {
    const std::string pieces[] = {
        " ",     "\t",      "VERTICAL SCALE", " - ", "MEASURED", " mV", " \xB5V", "div", " MHz",
        "LIMIT", "PASS",    "FAIL",           "CH",  "1",        ".",   "-",      "AIL", "ASS",
        "IMIT",  "EASURED", "ERTICAL SCALE",  "iv",  "\xB1",     "M",   "V",      "\xFF"};
    // A fixed seed makes every run build the same lines, so a failure repeats.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 40), blanks(1, 300);
    for (int i = 0; i < 5000; ++i) {
        std::string line;
        for (int n = length(random); n > 0; --n) {
            size_t k = piece(random);
            line +=
                k == 0
                    ? std::string(static_cast<size_t>(blanks(random) % (n % 3 ? 8 : 300)) + 1, ' ')
                    : pieces[k];
        }
        ASSERT_EQ(ExpandLine(CompressLine(line)), line) << "line " << i;
    }
}
