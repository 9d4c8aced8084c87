#pragma once

#include <string>
#include <vector>

namespace korvane {

// Printed pages as text placed at millimetre positions, measured from the top left of the
// printable area; the printer front end only has to put each item where it says.

namespace printpage {
inline constexpr double LeftMm = 20;
inline constexpr double TopMm = 20;
inline constexpr double PitchMm = 5;
inline constexpr int LinesPerPage = 48;
inline constexpr double FooterXMm = 90;
inline constexpr double FooterYMm = 265;
inline constexpr double TwipsPerMm = 56.7;
inline constexpr const char* FontFamily = "Courier New";
inline constexpr int FontPoints = 10;
// The advance of one character of the 10-point fixed-pitch font (six tenths of its size).
inline constexpr double CharWidthMm = FontPoints * 0.6 * 25.4 / 72;
} // namespace printpage

struct PrintItem {
    double xMm = 0;
    double yMm = 0; // the top of the text
    std::string text;
    int colour = 0; // index into the 16-colour standard palette
};

struct PrintPage {
    std::vector<PrintItem> items;
};

// The print position of the printer object: text placed with PrintAt / PrintMove, pages begun
// with NewPage. The first page opens with the first text or the first NewPage.
class PrintPen {
  public:
    // A positive coordinate is absolute, a negative one moves on by its magnitude, 0 keeps it.
    // Colours outside 0 to 15 print as 0. The position stays at the end of the text.
    void PrintAt(const std::string& text, double xMm, double yMm, int colour = 0);
    // x := |x|, and down by |dy|.
    void PrintMove(double xMm, double dyMm);
    void NewPage();

    double x() const { return x_; }
    double y() const { return y_; }
    const std::vector<PrintPage>& pages() const { return pages_; }

  private:
    std::vector<PrintPage> pages_;
    double x_ = 0;
    double y_ = 0;
};

// The lines of the result display (CR LF between lines): the text up to each LF without the
// CR before it. A final line break ends the last line and opens no new one; an empty display
// has no lines.
std::vector<std::string> DisplayLines(const std::string& display);
// Pages for a number of lines: round(lines / 48 + 0.4999).
int PageCount(int lines);
// "Page 1 of 2".
std::string PageFooter(int page, int pages);
// The display on pages of 48 lines, each page with its footer.
std::vector<PrintPage> LayoutDisplay(const std::string& display);

} // namespace korvane
