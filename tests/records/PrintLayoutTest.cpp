/*
 * Checks the print layout helpers, with all positions in millimetres. DisplayLines splits display
 * text into lines, PageCount and PageFooter give the page numbering, and LayoutDisplay turns a
 * display into pages. On each page the footer is the first item, followed by at most 48 lines at a
 * fixed pitch. PrintPen keeps a current position across PrintAt, PrintMove and NewPage calls, and
 * the tests trace how each coordinate and colour argument moves it.
 */
#include "records/PrintLayout.h"

#include <cmath>
#include <gtest/gtest.h>

namespace korvane {
namespace {

// A display of n lines "L1" .. "Ln" joined by CR LF, with or without a final line break.
std::string Display(int n, bool finalBreak = false) {
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += (i > 1 ? "\r\n" : "") + std::string("L") + std::to_string(i);
    return finalBreak ? text + "\r\n" : text;
}

// Only a line feed splits, and a carriage return directly before it is dropped. A lone CR stays
// inside its line, a final break adds no empty line, and "\r\n" alone gives one empty line.
TEST(DisplayLines, SplitsAtLineFeedsDroppingTheCarriageReturnBeforeThem) {
    struct Case {
        const char* display;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"\r\n", {""}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r\nc", {"a\rb", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayLines(c.display), c.lines) << c.display;
}

// The page count is ceil(lines / 48). For example, 49 lines take 2 pages and 481 take 11. The loop
// checks every count from 1 to 20000 against that formula.
TEST(PageCount, FortyEightLinesAPage) {
    const std::pair<int, int> cases[] = {{0, 0},  {1, 1},  {47, 1},   {48, 1},  {49, 2},
                                         {96, 2}, {97, 3}, {480, 10}, {481, 11}};
    for (auto [lines, pages] : cases)
        EXPECT_EQ(PageCount(lines), pages) << lines << " lines";
    for (int lines = 1; lines <= 20000; ++lines)
        ASSERT_EQ(PageCount(lines), static_cast<int>(std::ceil(lines / 48.0))) << lines;
}

TEST(PageFooter, ReadsPageNOfM) {
    EXPECT_EQ(PageFooter(1, 2), "Page 1 of 2");
    EXPECT_EQ(PageFooter(12, 12), "Page 12 of 12");
}

// One parameter of the LayoutDisplayPages suite. pageLines lists the text lines expected on each
// page, not counting the footer.
struct PagesCase {
    const char* name;
    std::string display;
    std::vector<std::vector<std::string>> pageLines; // the lines on each page, in order
};

// GoogleTest finds this through the parameter's namespace, so a failure shows the case name
// instead of a byte dump.
void PrintTo(const PagesCase& c, std::ostream* os) {
    *os << c.name;
}

// Returns "L" lines from `from` to `to`, both included.
std::vector<std::string> Lines(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i)
        lines.push_back("L" + std::to_string(i));
    return lines;
}

class LayoutDisplayPages : public ::testing::TestWithParam<PagesCase> {};

// The footer "Page p of total" is item 0 at (90, 265). Line k on a page sits at x 20, y 20 + 5k,
// with colour 0. For example, the 48th line, k = 47, sits at y 255.
TEST_P(LayoutDisplayPages, PutsFortyEightLinesOnEachPageUnderItsFooter) {
    const PagesCase& c = GetParam();
    std::vector<PrintPage> pages = LayoutDisplay(c.display);
    ASSERT_EQ(pages.size(), c.pageLines.size());
    const int total = static_cast<int>(pages.size());
    for (int p = 0; p < total; ++p) {
        const std::vector<PrintItem>& items = pages[p].items;
        ASSERT_EQ(items.size(), c.pageLines[p].size() + 1) << "page " << p + 1;
        EXPECT_EQ(items[0].text, "Page " + std::to_string(p + 1) + " of " + std::to_string(total));
        EXPECT_DOUBLE_EQ(items[0].xMm, 90);
        EXPECT_DOUBLE_EQ(items[0].yMm, 265);
        for (size_t k = 0; k < c.pageLines[p].size(); ++k) {
            const PrintItem& line = items[k + 1];
            EXPECT_EQ(line.text, c.pageLines[p][k]);
            EXPECT_DOUBLE_EQ(line.xMm, 20);
            EXPECT_DOUBLE_EQ(line.yMm, 20 + 5.0 * k) << line.text;
            EXPECT_EQ(line.colour, 0);
        }
    }
}

// The lambda gives each instance its case name as the test name.
INSTANTIATE_TEST_SUITE_P(
    Displays, LayoutDisplayPages,
    ::testing::Values(PagesCase{"EmptyPrintsNoPage", "", {}},
                      PagesCase{"OneLine", "L1", {Lines(1, 1)}},
                      PagesCase{"Exactly48", Display(48), {Lines(1, 48)}},
                      PagesCase{"Exactly48WithFinalBreak", Display(48, true), {Lines(1, 48)}},
                      PagesCase{
                          "FortyNineMakeTwoPages", Display(49), {Lines(1, 48), Lines(49, 49)}},
                      PagesCase{"FiftyLinesExample", Display(50), {Lines(1, 48), Lines(49, 50)}},
                      PagesCase{"Exactly96", Display(96), {Lines(1, 48), Lines(49, 96)}},
                      PagesCase{"NinetySevenMakeThree",
                                Display(97, true),
                                {Lines(1, 48), Lines(49, 96), Lines(97, 97)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty lines take a 5 mm slot but add no item. The first empty line takes y 20, "Offset at zero"
// takes 25, the next empty line takes 30, and "CH1 PASS" takes 35.
TEST(LayoutDisplay, AnEmptyLineTakesItsPlaceButPrintsNothing) {
    std::vector<PrintPage> pages = LayoutDisplay("\r\nOffset at zero\r\n\r\nCH1 PASS");
    ASSERT_EQ(pages.size(), 1u);
    const auto& items = pages[0].items;
    ASSERT_EQ(items.size(), 3u); // the footer and two texts
    EXPECT_EQ(items[1].text, "Offset at zero");
    EXPECT_DOUBLE_EQ(items[1].yMm, 25);
    EXPECT_EQ(items[2].text, "CH1 PASS");
    EXPECT_DOUBLE_EQ(items[2].yMm, 35);
}

// The 48th line sits at 255 mm. One more pitch must not pass the footer's y, and the 0.001 allows
// for floating-point rounding.
TEST(LayoutDisplay, AFullPageEndsAboveItsFooter) {
    std::vector<PrintPage> pages = LayoutDisplay(Display(48));
    EXPECT_DOUBLE_EQ(pages[0].items.back().yMm, 255);
    EXPECT_LT(pages[0].items.back().yMm + printpage::PitchMm, printpage::FooterYMm + 0.001);
}

// A positive coordinate sets the position, a negative one moves it by its magnitude, and zero
// keeps it. After "ab" at (10, 30), x stands at 10 + 2w. "c" keeps that x and moves y by 5 to 35.
// The empty text then moves x to 10 + 3w + 4 without printing anything, and "d" prints there.
// Colours 16 and -1 both fall back to 0.
TEST(PrintPen, PositiveIsAbsoluteNegativeMovesOnZeroKeeps) {
    PrintPen pen;
    pen.PrintAt("ab", 10, 30);
    pen.PrintAt("c", 0, -5, 12);
    pen.PrintAt("", -4, 0);
    pen.PrintAt("d", 0, 0, 16);
    pen.PrintAt("e", 0, 0, -1);
    ASSERT_EQ(pen.pages().size(), 1u);
    const auto& items = pen.pages()[0].items;
    ASSERT_EQ(items.size(), 4u) << "empty text prints nothing";
    const double w = printpage::CharWidthMm;
    EXPECT_DOUBLE_EQ(items[0].xMm, 10);
    EXPECT_DOUBLE_EQ(items[0].yMm, 30);
    EXPECT_DOUBLE_EQ(items[1].xMm, 10 + 2 * w) << "the position stays at the end of the text";
    EXPECT_DOUBLE_EQ(items[1].yMm, 35);
    EXPECT_EQ(items[1].colour, 12);
    EXPECT_DOUBLE_EQ(items[2].xMm, 10 + 3 * w + 4);
    EXPECT_EQ(items[2].colour, 0) << "colour 16 is out of the palette";
    EXPECT_EQ(items[3].colour, 0) << "a negative colour is out of the palette";
}

// After "x" at (50, 100), PrintMove(-20, -7) leaves x at 20 and y at 107. NewPage resets the
// position to (0, 0), so y = -5 prints at 5 on page two, and page one keeps its single item.
TEST(PrintPen, MoveTakesMagnitudesAndNewPageStartsAtTheTopLeft) {
    PrintPen pen;
    pen.PrintAt("x", 50, 100);
    pen.PrintMove(-20, -7);
    EXPECT_DOUBLE_EQ(pen.x(), 20);
    EXPECT_DOUBLE_EQ(pen.y(), 107);
    pen.NewPage();
    EXPECT_DOUBLE_EQ(pen.x(), 0);
    EXPECT_DOUBLE_EQ(pen.y(), 0);
    pen.PrintAt("y", 0, -5);
    ASSERT_EQ(pen.pages().size(), 2u);
    EXPECT_DOUBLE_EQ(pen.pages()[1].items[0].yMm, 5);
    EXPECT_EQ(pen.pages()[0].items.size(), 1u);
}

} // namespace
} // namespace korvane
