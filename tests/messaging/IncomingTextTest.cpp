/*
 * These tests cover the texts and helpers behind the manual message tool: the reply size estimate,
 * replies split into addressed lines of fifty characters, the help text and identity cleanup, how
 * a typed message is classified as a query, case-insensitive entry matching, the CP1252
 * conversion, status bytes that report a syntax error, and the blink of the error label.
 */
#include "messaging/IncomingText.h"
#include "core/Cp1252.h"
#include "messaging/OutgoingMessage.h"
#include "messaging/SyntaxCheck.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

TEST(IncomingText, EstimateRoundsTheLineCountHalvesToEven) {
    struct Case {
        long n, estimate;
    } cases[] = {
        {30000, 33606}, {28000, 31366}, {0, 6},     {25, 31}, // 0.5 lines round to 0
        {75, 93},       {26, 38},       {125, 143}, {50, 62}, // 1.5 to 2, 2.5 to 2
    };
    // Every pair fits n + 6 for each line of 50 characters + 6, where the line count is rounded
    // half to even. For example, 75 is 1.5 lines, which rounds to 2, giving 75 + 12 + 6 = 93. 125
    // is 2.5 lines, which also rounds to 2, giving 143.
    for (const Case& c : cases)
        EXPECT_EQ(ReplyEstimate(c.n), c.estimate) << c.n;
}

TEST(IncomingText, ReplyLinesCarryTheAddressAndFiftyCharacters) {
    // A 120-character reply makes lines of 50, 50 and 20 characters. Each line starts with the
    // address as two digits and ": " and ends with CRLF.
    const std::string reply(120, 'x');
    EXPECT_EQ(ReplyLines(5, reply), "05: " + std::string(50, 'x') +
                                        "\r\n05: " + std::string(50, 'x') +
                                        "\r\n05: " + std::string(20, 'x') + "\r\n");
    // Exactly 50 or 100 characters give one or two full lines with no empty line after them; an
    // empty reply gives no lines at all.
    EXPECT_EQ(ReplyLines(12, std::string(50, 'y')), "12: " + std::string(50, 'y') + "\r\n");
    EXPECT_EQ(ReplyLines(12, std::string(100, 'y')),
              "12: " + std::string(50, 'y') + "\r\n12: " + std::string(50, 'y') + "\r\n");
    EXPECT_EQ(ReplyLines(3, ""), "");
}

TEST(IncomingText, HelpAndIdentityTexts) {
    const std::string& help = HelpText();
    // The help text begins with a CRLF, and its sections are separated by blank CRLF lines.
    EXPECT_EQ(help.rfind("\r\n*** Buswright Help ***\r\n\r\n*With this program", 0), 0u);
    EXPECT_NE(help.find(" send the message.\r\n\r\n*Outgoing message:"), std::string::npos);
    EXPECT_NE(help.find(" the Address button.\r\n\r\n*** End Help *** Click Clear to continue "
                        "***\r\n"),
              std::string::npos);
    // CleanIdReply trims the surrounding spaces and removes CR and LF even from inside the text,
    // so " A\nB\r " becomes "AB".
    EXPECT_EQ(CleanIdReply("  ID TEK/SI5020,V81.1\r\n   "), "ID TEK/SI5020,V81.1");
    EXPECT_EQ(CleanIdReply(" A\nB\r "), "AB");
    // The byte count is padded with one space on each side.
    EXPECT_EQ(ByteCountText(120), " 120 ");
}

TEST(OutgoingMessage, QueriesAndTheDoubleQuestionMark) {
    struct Case {
        const char* text;
        bool query;
        const char* message;
    } cases[] = {
        {"*IDN?", true, "*IDN?"}, {"CURVE??", true, "CURVE"},
        {"??", true, ""},         {"CH1:SCA?;:HOR:SCA 1E-3", true, "CH1:SCA?;:HOR:SCA 1E-3"},
        {"A??B??", true, "AB??"}, {"*RST", false, "*RST"},
    };
    for (const Case& c : cases) {
        OutgoingMessage out = ClassifyMessage(c.text);
        EXPECT_EQ(out.query, c.query) << c.text;
        EXPECT_EQ(out.message, c.message) << c.text;
    }
    // With the first flag set, a CR comes before the LF; without it, only the LF is added.
    EXPECT_EQ(WithLineEnds("X", true, true), "X\r\n");
    EXPECT_EQ(WithLineEnds("X", false, true), "X\n");
}

TEST(OutgoingMessage, MatchingEntryIgnoresCase) {
    const std::vector<std::string> entries = {"<Help>", "ID?", "*IDN?", "INIT"};
    // The match is a prefix match that ignores case, and the first matching entry wins. So "i"
    // finds "ID?" at index 1 before "INIT". An empty prefix matches nothing and returns -1.
    EXPECT_EQ(FindMatchingEntry(entries, "*i"), 2);
    EXPECT_EQ(FindMatchingEntry(entries, "i"), 1);
    EXPECT_EQ(FindMatchingEntry(entries, "<"), 0);
    EXPECT_EQ(FindMatchingEntry(entries, "X"), -1);
    EXPECT_EQ(FindMatchingEntry(entries, ""), -1);
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    // Bytes from 1 to 255 are used; the string holds no NUL.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    // Every byte in the range comes back unchanged after converting to UTF-8 and back again.
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC"); // the euro sign
    // A character that has no single-byte form comes back as "?".
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC \xC3\xA9 \xE4\xB8\xAD"), "\x80 \xE9 ?");
}

TEST(SyntaxCheck, StatusBytesThatTellOfACommandError) {
    // The two check modes read the same byte differently: 96 reports an error for StatusRegister
    // but not for SerialPoll, and 97 is the other way round.
    EXPECT_TRUE(IsSyntaxError(syntax::StatusRegister, 96));
    EXPECT_TRUE(IsSyntaxError(syntax::StatusRegister, 112));
    EXPECT_FALSE(IsSyntaxError(syntax::StatusRegister, 80)); // an answer waits, no error
    EXPECT_FALSE(IsSyntaxError(syntax::StatusRegister, 97));
    EXPECT_TRUE(IsSyntaxError(syntax::SerialPoll, 97));
    EXPECT_TRUE(IsSyntaxError(syntax::SerialPoll, 113));
    EXPECT_FALSE(IsSyntaxError(syntax::SerialPoll, 96));
    // With the None mode no byte reports an error.
    EXPECT_FALSE(IsSyntaxError(syntax::None, 96));
}

TEST(SyntaxCheck, TheLabelFlashesSevenTimesThenStays) {
    SyntaxErrorBlink blink;
    bool visible = false;
    // Before start(), tick returns the visibility it was given.
    EXPECT_FALSE(blink.tick(visible)); // not started: nothing changes
    blink.start();
    std::vector<bool> seen;
    // tick returns the new visibility, and running() ends after seven ticks that alternate
    // starting from visible.
    while (blink.running())
        seen.push_back(visible = blink.tick(visible));
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, true, false, true}));
    // Started while visible, the seventh toggle would hide it: it ends visible all the same.
    blink.start();
    // This run starts visible, where the seventh toggle would hide the label; the test requires
    // that it stays visible after the seven ticks.
    visible = true;
    int ticks = 0;
    while (blink.running()) {
        visible = blink.tick(visible);
        ++ticks;
    }
    EXPECT_EQ(ticks, 7);
    EXPECT_TRUE(visible);
}

} // namespace
