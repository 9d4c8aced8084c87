/*
 * Checks the message-box layout and the code helpers behind it. LayoutMessBox takes a prompt size,
 * a code, a title and a caption width. It returns the button set, icon marker, captions, focus and
 * sizes, in twips. The table cases trace how the code's fields select these, how the box grows
 * past its design width and height, and how the buttons line up from the right. SplitCode's test
 * shows the code's 4-bit fields for button set, icon and focus. The other tests cover caption
 * text, binary conversion both ways and mapping a button caption to a result number.
 */
#include "ui/MessBoxLayout.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// A short one-line prompt, as the box measures it in twips.
constexpr int ShortW = 900, ShortH = 195;

// One row per code, with values traced from its fields. For example, 49 = 48 + 1 gives set 1
// (Cancel, OK) and icon 3 ("  < ! >"). 0x300 + 19 gives set 3, icon 1 and focus 3, which is past
// the buttons and falls back to 0.
struct LayoutCase {
    const char* name;
    MessBoxInput input;
    int buttonSet;
    const char* marker;
    std::array<const char*, 3> captions; // "" = hidden
    int focus;
    // 1425 for one button, plus 1200 for each extra (2625, 3825). It widens to the label or
    // caption width plus 310 when that is larger: a caption of 6000 gives 6310, one of 1115 keeps
    // 1425.
    int width;
    // 1185 while the prompt is at most 255 high. Each twip above that adds one to height, button
    // top and frame height: 256 gives 1186, and 1200 gives 1185 + 945 = 2130.
    int height;
    int buttonTop;
    int frameHeight;
    // The box width less 310 (1425 gives 1115), or the prompt's own width when that set the box
    // width.
    int labelWidth;
    // A blank, the title in capitals, then the marker in capitals; an empty title gives "
    // <INFO>".
    const char* labelCaption;
};

// clang-format off
const LayoutCase LayoutCases[] = {
    // name, {label w, label h, code, title, caption w},
    //   set, marker, Button(0..2), focus, width, height, button top, frame height, label width, caption line
    {"GpibErrorOkCancelExclamation", {ShortW, ShortH, 49, "GPIB ERROR # 6", 2000},
     1, "  < ! >", {"Cancel", "OK", ""}, 0, 2625, 1185, 600, 495, 2315, " GPIB ERROR # 6  < ! >"},
    {"QuestionYesNoFocusOnNo", {ShortW, ShortH, 36, "Offset at zero", 1800},
     4, "  < ? >", {"No", "Yes", ""}, 0, 2625, 1185, 600, 495, 2315, " OFFSET AT ZERO  < ? >"},
    {"InformationOkAtLeastDesignWidth", {300, ShortH, 64, "", 0},
     0, "  <Info>", {"OK", "", ""}, 0, 1425, 1185, 600, 495, 1115, "   <INFO>"},
    {"TallPromptPutsButtons345BelowLabel", {ShortW, 1200, 0, "T", 0},
     0, "", {"OK", "", ""}, 0, 1425, 2130, 1545, 1440, 1115, " T"},
    {"PromptJustAboveDesignHeightGrows", {ShortW, 256, 0, "T", 0},
     0, "", {"OK", "", ""}, 0, 1425, 1186, 601, 496, 1115, " T"},
    {"PromptAtDesignHeightKeepsDesign", {ShortW, 255, 0, "T", 0},
     0, "", {"OK", "", ""}, 0, 1425, 1185, 600, 495, 1115, " T"},
    {"LongTitleWidensToCaptionPlus310", {ShortW, ShortH, 16, "A very long title indeed", 6000},
     0, "  <Critical>", {"OK", "", ""}, 0, 6310, 1185, 600, 495, 1115, " A VERY LONG TITLE INDEED  <CRITICAL>"},
    {"CaptionExactlyFillingKeepsWidth", {ShortW, ShortH, 0, "x", 1115},
     0, "", {"OK", "", ""}, 0, 1425, 1185, 600, 495, 1115, " X"},
    {"WidePromptWidensToLabelPlus310", {5000, ShortH, 2, "t", 0},
     2, "", {"Ignore", "Retry", "Abort"}, 0, 5310, 1185, 600, 495, 5000, " T"},
    {"CodeBelow16IsButtonSetAlone", {ShortW, ShortH, 3, "t", 0},
     3, "", {"Cancel", "No", "Yes"}, 0, 3825, 1185, 600, 495, 3515, " T"},
    {"RetryCancel", {ShortW, ShortH, 5, "t", 0},
     5, "", {"Cancel", "Retry", ""}, 0, 2625, 1185, 600, 495, 2315, " T"},
    {"BitsAbove11Ignored", {ShortW, ShortH, 0x7000 + 35, "t", 0},
     3, "  < ? >", {"Cancel", "No", "Yes"}, 0, 3825, 1185, 600, 495, 3515, " T  < ? >"},
    {"FocusSecondFromRight", {ShortW, ShortH, 256 + 35, "t", 0},
     3, "  < ? >", {"Cancel", "No", "Yes"}, 1, 3825, 1185, 600, 495, 3515, " T  < ? >"},
    {"FocusOnHiddenButtonFallsBackToRightmost", {ShortW, ShortH, 512 + 36, "t", 0},
     4, "  < ? >", {"No", "Yes", ""}, 0, 2625, 1185, 600, 495, 2315, " T  < ? >"},
    {"FocusNumberBeyondButtonsFallsBack", {ShortW, ShortH, 0x300 + 19, "t", 0},
     3, "  <Critical>", {"Cancel", "No", "Yes"}, 0, 3825, 1185, 600, 495, 3515, " T  <CRITICAL>"},
    {"UnknownIconNumberGivesNoMarker", {ShortW, ShortH, 0x50 + 1, "t", 0},
     1, "", {"Cancel", "OK", ""}, 0, 2625, 1185, 600, 495, 2315, " T"},
    {"ButtonSet6IsOkAlone", {ShortW, ShortH, 6, "t", 0},
     0, "", {"OK", "", ""}, 0, 1425, 1185, 600, 495, 1115, " T"},
    {"ButtonSet15WithIconIsOkAlone", {ShortW, ShortH, 48 + 15, "t", 0},
     0, "  < ! >", {"OK", "", ""}, 0, 1425, 1185, 600, 495, 1115, " T  < ! >"},
    {"NegativeCodeIsOkAlone", {ShortW, ShortH, -1, "t", 0},
     0, "", {"OK", "", ""}, 0, 1425, 1185, 600, 495, 1115, " T"},
};
// clang-format on

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class MessBoxLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MessBoxLayoutCases, LaysOutTheBox) {
    const LayoutCase& c = GetParam();
    MessBoxLayout box = LayoutMessBox(c.input);
    EXPECT_EQ(box.buttonSet, c.buttonSet);
    EXPECT_EQ(box.marker, c.marker);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(box.captions[i], c.captions[i]) << "Button(" << i << ")";
        // A button is visible exactly when its caption is non-empty.
        EXPECT_EQ(box.visible[i], *c.captions[i] != '\0') << "Button(" << i << ")";
    }
    EXPECT_EQ(box.focus, c.focus);
    EXPECT_EQ(box.width, c.width);
    EXPECT_EQ(box.height, c.height);
    EXPECT_EQ(box.buttonTop, c.buttonTop);
    EXPECT_EQ(box.frameWidth, c.width);
    EXPECT_EQ(box.frameHeight, c.frameHeight);
    EXPECT_EQ(box.labelWidth, c.labelWidth);
    EXPECT_EQ(box.labelHeight, c.input.labelHeight);
    EXPECT_EQ(box.labelCaption, c.labelCaption);
    // Right-aligned from the rightmost button leftwards.
    EXPECT_EQ(box.buttonLeft[0], c.width - 1305);
    EXPECT_EQ(box.buttonLeft[1], c.width - 2505);
    EXPECT_EQ(box.buttonLeft[2], c.width - 3705);
}

INSTANTIATE_TEST_SUITE_P(Codes, MessBoxLayoutCases, ::testing::ValuesIn(LayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessBoxLayout, EveryVisibleButtonFitsInsideTheBox) {
    // Covers small, mixed and out-of-range codes with label widths from 0 to 9000, checking every
    // shown button lies within the box.
    for (int code : {0, 1, 2, 3, 4, 5, 6, 16, 19, 35, 36, 48, 49, 64, 0x7FFF}) {
        for (int labelWidth : {0, 1115, 2400, 9000}) {
            MessBoxLayout box = LayoutMessBox({labelWidth, ShortH, code, "t", 0});
            for (int i = 0; i < 3; ++i) {
                if (!box.visible[i]) continue;
                EXPECT_GE(box.buttonLeft[i], 0) << "code " << code << " Button(" << i << ")";
                EXPECT_LE(box.buttonLeft[i] + messbox::ButtonWidth, box.width)
                    << "code " << code << " Button(" << i << ")";
            }
        }
    }
}

TEST(MessBoxLayout, GpibErrorReadsOkThenCancelLeftToRight) {
    MessBoxLayout box = LayoutMessBox({ShortW, ShortH, 49, "GPIB ERROR # 6", 0});
    // Button(1) lies left of Button(0), so OK reads before Cancel.
    EXPECT_LT(box.buttonLeft[1], box.buttonLeft[0]);
    EXPECT_EQ(box.captions[1], "OK");
    EXPECT_EQ(box.captions[0], "Cancel");
    EXPECT_EQ(box.windowCaption, " GPIB ERROR # 6  < ! >");
}

TEST(MessBoxCaption, TrimsBlanksOfTheTitleAndCapitalisesLatin1) {
    // Blanks around the title are trimmed and its case is kept. The marker follows after two
    // spaces, and an all-blank title leaves a single blank.
    EXPECT_EQ(MessWindowCaption(32, "  Set the generator  "), " Set the generator  < ? >");
    EXPECT_EQ(MessWindowCaption(0, "   "), " ");
    // µ, ß and ÿ have no capital of their own in Latin-1; à has.
    EXPECT_EQ(Latin1Upper("\xB5s \xE0 \xDF \xFF \xF7"), "\xB5S \xC0 \xDF \xFF \xF7");
}

TEST(MessBoxCode, DecToBinRaisesDigitsUntilTheValueFits) {
    struct Case {
        int value, digits;
        const char* bits;
        int digitsAfter;
    };
    // Bits are padded to the given digit count, and the count rises when the value needs more.
    // 4096 needs 13 digits, 5 with 1 digit becomes 3, and -1 gives sixteen ones.
    const Case cases[] = {
        {49, 12, "000000110001", 12},
        {4095, 12, "111111111111", 12},
        {4096, 12, "1000000000000", 13},
        {5, 1, "101", 3},
        {0, 0, "", 0},
        {-1, 12, "1111111111111111", 16},
    };
    for (const Case& c : cases) {
        int digits = c.digits;
        EXPECT_EQ(DecToBin(c.value, digits), c.bits) << c.value;
        EXPECT_EQ(digits, c.digitsAfter) << c.value;
    }
}

TEST(MessBoxCode, BinToDecSkipsBlanks) {
    // Blanks are ignored, an empty string reads as 0, and sixteen ones give 65535.
    EXPECT_EQ(BinToDec("0011 0001"), "49");
    EXPECT_EQ(BinToDec(" 1 0 "), "2");
    EXPECT_EQ(BinToDec(""), "0");
    EXPECT_EQ(BinToDec("1111111111111111"), "65535");
}

TEST(MessBoxCode, SplitMatchesTheBitFieldsForEveryCodeFrom16) {
    // From 16 up, each field is 4 bits: set in bits 0-3, icon in 4-7, focus in 8-11. Below 16 the
    // whole code is the button set, so 15 gives set 15 and icon 0.
    for (int code = 16; code <= 0xFFFF; ++code) {
        MessCode split = SplitCode(code);
        ASSERT_EQ(split.buttonSet, code & 0xF) << code;
        ASSERT_EQ(split.icon, (code >> 4) & 0xF) << code;
        ASSERT_EQ(split.focus, (code >> 8) & 0xF) << code;
    }
    MessCode low = SplitCode(15);
    EXPECT_EQ(low.buttonSet, 15);
    EXPECT_EQ(low.icon, 0);
    EXPECT_EQ(low.focus, 0);
}

TEST(MessBoxCode, ResultsByCaption) {
    // Matching is exact and case-sensitive, so "ok", a blank and any other text give 0.
    const std::pair<const char*, int> cases[] = {
        {"OK", 1},  {"Cancel", 2}, {"Abort", 3},     {"Retry", 4}, {"Ignore", 5},
        {"Yes", 6}, {"No", 7},     {"Command 0", 0}, {"ok", 0},    {"", 0},
    };
    for (const auto& [caption, result] : cases)
        EXPECT_EQ(ResultForCaption(caption), result) << caption;
}

} // namespace
} // namespace korvane
