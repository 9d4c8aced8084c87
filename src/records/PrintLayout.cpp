/*
 * Places text on pages at millimetre positions through PrintPen. The pen keeps a current position,
 * and PrintAt moves it to the end of each text. LayoutDisplay splits the display into lines, 48 to
 * a page. It opens each page with its footer, puts the first line at the top margin and steps each
 * later line down 5 mm.
 */
#include "records/PrintLayout.h"

#include "core/NumberText.h"

#include <cmath>

namespace korvane {

namespace {

double Place(double current, double given) {
    if (given > 0) return given;
    // A negative value moves on: current 30 with given -5 gives 35.
    if (given < 0) return current - given;
    return current;
}

} // namespace

void PrintPen::PrintAt(const std::string& text, double xMm, double yMm, int colour) {
    x_ = Place(x_, xMm);
    y_ = Place(y_, yMm);
    // The position moves even for empty text, so an empty line still takes up its pitch but makes
    // no item and opens no page.
    if (text.empty()) return;
    if (pages_.empty()) pages_.emplace_back();
    pages_.back().items.push_back({x_, y_, text, colour >= 0 && colour <= 15 ? colour : 0});
    // Each character advances 10 × 0.6 × 25.4 / 72, about 2.117 mm; "abc" moves x on by about 6.35
    // mm.
    x_ += static_cast<double>(text.size()) * printpage::CharWidthMm;
}

void PrintPen::PrintMove(double xMm, double dyMm) {
    x_ = std::fabs(xMm);
    y_ += std::fabs(dyMm);
}

void PrintPen::NewPage() {
    // On a pen with no pages, this opens the first page and then a second, so the first stays
    // empty.
    if (pages_.empty()) pages_.emplace_back();
    pages_.emplace_back();
    x_ = 0;
    y_ = 0;
}

std::vector<std::string> DisplayLines(const std::string& display) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < display.size()) {
        size_t lf = display.find('\n', start);
        size_t end = lf == std::string::npos ? display.size() : lf;
        size_t cut =
            lf != std::string::npos && end > start && display[end - 1] == '\r' ? end - 1 : end;
        lines.push_back(display.substr(start, cut - start));
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return lines;
}

int PageCount(int lines) {
    if (lines <= 0) return 0;
    // Rounds half to even like the formula's runtime; the +0.4999 keeps it clear of halves.
    return static_cast<int>(
        std::nearbyint(lines / static_cast<double>(printpage::LinesPerPage) + 0.4999));
}

std::string PageFooter(int page, int pages) {
    return "Page" + Str(page) + " of" + Str(pages);
}

std::vector<PrintPage> LayoutDisplay(const std::string& display) {
    using namespace printpage;
    std::vector<std::string> lines = DisplayLines(display);
    const int pages = PageCount(static_cast<int>(lines.size()));
    PrintPen pen;
    int page = 0;
    for (size_t i = 1; i <= lines.size(); ++i) {
        if (i % LinesPerPage == 1) {
            ++page;
            if (page > 1) pen.NewPage();
            pen.PrintAt(PageFooter(page, pages), FooterXMm, FooterYMm);
            pen.PrintAt(lines[i - 1], LeftMm, TopMm);
        } else {
            pen.PrintAt(lines[i - 1], LeftMm, -PitchMm);
        }
    }
    return pen.pages();
}

} // namespace korvane
