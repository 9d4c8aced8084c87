/*
 * Prints a text display to PDF through PrintDocument and PrintCopies and reads the file back with
 * PdfText to check pages, footers, positions and text. The display is CRLF-separated lines,
 * forty-eight to a page, and each page's first extracted text is its "Page n of m" footer. The
 * fixture sends a high-resolution printer's output to a file in a temporary folder; tests that
 * print more than once remove that file between runs. Further tests cover the print dialog's
 * options, the path PrintStart takes when no printer is installed, and the choice of a fixed-pitch
 * print font.
 */
#include "ui/PrintDocument.h"
#include "ui/FixedFont.h"

#include "support/BoxDriver.h"
#include "support/GuiApp.h"
#include "support/PdfText.h"
#include "ui/MessBox.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace korvane {
namespace {

using testing::PdfText;

// 72 points per inch over 25.4 mm per inch, about 2.835 points per millimetre.
constexpr double PtPerMm = 72 / 25.4;

std::string Line(int i) {
    return "CH" + std::to_string(i) + "   +10.0 mV   PASS";
}

// Lines are joined by CRLF, and finalBreak adds one trailing CRLF, but zero lines stay empty:
// Display(2, true) is Line(1), CRLF, Line(2), CRLF.
std::string Display(int lines, bool finalBreak) {
    std::string text;
    for (int i = 1; i <= lines; ++i)
        text += (i > 1 ? "\r\n" : "") + Line(i);
    return finalBreak && lines > 0 ? text + "\r\n" : text;
}

class PrintToPdf : public ::testing::Test {
  protected:
    // folder is built before path, which is taken from it, and the constructor body then sends the
    // printer's PDF output to that path.
    PrintToPdf() {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    }

    QApplication& app = testing::GuiApp();
    QTemporaryDir folder;
    QString path = folder.filePath("display.pdf");
    QPrinter printer{QPrinter::HighResolution};
};

struct PdfCase {
    int lines;
    bool finalBreak;
    int pages;
};

TEST_F(PrintToPdf, PagesOfFortyEightLinesEachWithItsFooter) {
    // A trailing break never adds a page: 48 lines fit one page with or without it, 49 need two,
    // and 97 fill 48 + 48 + 1 on three.
    const PdfCase cases[] = {{1, false, 1},  {48, true, 1}, {48, false, 1},
                             {49, false, 2}, {50, true, 2}, {97, false, 3}};
    for (const PdfCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines");
        // Removing the previous case's file keeps a stale PDF from passing.
        QFile::remove(path);
        ASSERT_TRUE(PrintDocument(printer, Display(c.lines, c.finalBreak)));
        PdfText pdf(path);
        ASSERT_EQ(pdf.error, "");
        // Counts both the page objects in the file and the pages of text PdfText extracted.
        EXPECT_EQ(pdf.pageObjects(), c.pages);
        ASSERT_EQ(static_cast<int>(pdf.pages.size()), c.pages);
        int next = 1;
        for (int p = 0; p < c.pages; ++p) {
            std::vector<std::string> expected{"Page " + std::to_string(p + 1) + " of " +
                                              std::to_string(c.pages)};
            for (; next <= c.lines && next <= 48 * (p + 1); ++next)
                expected.push_back(Line(next));
            std::vector<std::string> printed;
            for (const auto& text : pdf.pages[p])
                printed.push_back(text.text);
            EXPECT_EQ(printed, expected) << "page " << p + 1;
        }
    }
}

TEST_F(PrintToPdf, TextSitsAtItsMillimetrePositions) {
    ASSERT_TRUE(PrintDocument(printer, Display(48, false)));
    PdfText pdf(path);
    ASSERT_EQ(pdf.error, "");
    ASSERT_EQ(pdf.pages.size(), 1u);
    const auto& texts = pdf.pages[0];
    // One footer plus 48 lines.
    ASSERT_EQ(texts.size(), 49u);
    const auto& footer = texts[0];
    const auto& first = texts[1];
    // Offsets between texts do not depend on the printer's margins or the font's ascent.
    EXPECT_NEAR((footer.xPt - first.xPt) / PtPerMm, 90 - 20, 0.2);
    // PDF y grows upward, so the first line lies 245 mm above the footer and 70 mm to its left.
    EXPECT_NEAR((first.yPt - footer.yPt) / PtPerMm, 265 - 20, 0.2);
    for (size_t k = 2; k < texts.size(); ++k) {
        EXPECT_NEAR(texts[k].xPt, first.xPt, 0.01);
        // Every line shares the first line's x and sits 5 mm below the line before it.
        EXPECT_NEAR((texts[k - 1].yPt - texts[k].yPt) / PtPerMm, 5, 0.05) << texts[k].text;
    }
}

TEST_F(PrintToPdf, Latin1TextPrintsAsItReads) {
    ASSERT_TRUE(PrintDocument(printer, "Offset 12.5 \xB5V"));
    PdfText pdf(path);
    ASSERT_EQ(pdf.pages.size(), 1u);
    ASSERT_EQ(pdf.pages[0].size(), 2u);
    // The Latin-1 byte for µ reads back from the PDF as its UTF-8 encoding.
    EXPECT_EQ(pdf.pages[0][1].text, "Offset 12.5 \xC2\xB5V");
}

TEST_F(PrintToPdf, AnEmptyDisplayStartsNoJob) {
    // An empty display counts as success but writes no file, and PrintCopies reports 0 copies.
    EXPECT_TRUE(PrintDocument(printer, ""));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(PrintCopies(printer, "", 2), 0);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(PrintToPdf, EachCopyIsAJobOfItsOwn) {
    // Each job writes the whole file anew: two copies in one job would leave four pages.
    EXPECT_EQ(PrintCopies(printer, Display(50, false), 2), 2);
    PdfText pdf(path);
    EXPECT_EQ(pdf.pageObjects(), 2);
    EXPECT_EQ(printer.copyCount(), 1) << "the printer must not multiply the copies again";
}

TEST_F(PrintToPdf, APrinterThatCannotStartFailsWithoutPrinting) {
    // A folder that does not exist keeps the job from starting.
    printer.setOutputFileName(folder.filePath("no/such/folder/display.pdf"));
    EXPECT_FALSE(PrintDocument(printer, Display(3, false)));
    EXPECT_EQ(PrintCopies(printer, Display(3, false), 3), 0);
}

// An empty page gives an empty string, so the list still has one entry per page.
std::vector<std::string> Footers(const PdfText& pdf) {
    std::vector<std::string> out;
    for (const auto& page : pdf.pages)
        out.push_back(page.empty() ? "" : page.front().text);
    return out;
}

TEST_F(PrintToPdf, ThePageRangeAndOrderOfTheDialogAreHonoured) {
    // A range of 0 to 0 selects every page. Display(100, false) gives three pages of 48, 48 and 4
    // lines.
    struct Case {
        int from, to;
        bool reverse;
        std::vector<std::string> footers;
    } cases[] = {
        {0, 0, false, {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}},
        {2, 2, false, {"Page 2 of 3"}},
        {2, 3, false, {"Page 2 of 3", "Page 3 of 3"}},
        {0, 0, true, {"Page 3 of 3", "Page 2 of 3", "Page 1 of 3"}},
        {1, 2, true, {"Page 2 of 3", "Page 1 of 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to) +
                     (c.reverse ? " reversed" : ""));
        QFile::remove(path);
        printer.setFromTo(c.from, c.to);
        printer.setPageOrder(c.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        ASSERT_TRUE(PrintDocument(printer, Display(100, false)));
        PdfText pdf(path);
        ASSERT_EQ(pdf.error, "");
        EXPECT_EQ(Footers(pdf), c.footers);
    }
}

TEST(PrintDialog, OffersOnlyWhatThePrintoutHonours) {
    testing::GuiApp();
    QPrinter printer;
    QPrintDialog dialog(&printer);
    // Three pages: the dialog's range must run from 1 to 3.
    ConfigurePrintDialog(dialog, 3);
    EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_EQ(dialog.minPage(), 1);
    EXPECT_EQ(dialog.maxPage(), 3);
    EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintSelection));
    EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintCurrentPage));
    EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
    // Copies are separate jobs, always collated: no choice to offer.
    EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintCollateCopies));
}

TEST(PrintStart, WithoutAPrinterOffersAPdfFile) {
    testing::GuiApp();
    QTemporaryDir folder;
    const QString file = folder.filePath("printout");
    // The print system's hooks are replaced: no printer is installed, and the PDF chooser returns
    // a fixed name without extension and counts its calls.
    PrintSystem none;
    none.printersInstalled = [] { return false; };
    int asked = 0;
    // The comma operator counts the call, then returns the file name.
    none.choosePdfFile = [&](QWidget*) { return ++asked, file; };
    std::vector<std::string> prompts;
    auto answer = [&](int button) {
        // button is captured by value because answer's parameter is gone when the driver later
        // runs this callback; prompts is captured by reference to collect the captions.
        return [&prompts, button](MessBox& box) {
            prompts.push_back(box.Layout().windowCaption);
            box.Button(button)->click();
        };
    };
    {
        // No: nothing is written, and the operator was told why nothing happens.
        testing::BoxDriver no(answer(0));
        // Button 0 answers the offer with No, so the file chooser is never asked.
        PrintStart(nullptr, Display(50, false), none);
        EXPECT_EQ(asked, 0);
        EXPECT_FALSE(QFileInfo::exists(file + ".pdf"));
    }
    {
        testing::BoxDriver yes(answer(1));
        PrintStart(nullptr, Display(50, false), none);
        EXPECT_EQ(asked, 1);
        // The chosen name gets ".pdf" appended.
        PdfText pdf(file + ".pdf");
        ASSERT_EQ(pdf.error, "");
        EXPECT_EQ(Footers(pdf), (std::vector<std::string>{"Page 1 of 2", "Page 2 of 2"}));
    }
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0], " Print  < ? >");
    {
        // A file that cannot be written is said so plainly.
        none.choosePdfFile = [&](QWidget*) { return folder.filePath("no/such/folder/x.pdf"); };
        std::vector<std::string> captions;
        testing::BoxDriver driver([&](MessBox& box) {
            captions.push_back(box.Layout().windowCaption);
            // Clicks Button(1), Yes, when the box shows it, and otherwise Button(0) on a box
            // showing only that button.
            box.Button(box.Button(1)->isVisible() ? 1 : 0)->click();
        });
        PrintStart(nullptr, Display(3, false), none);
        ASSERT_EQ(captions.size(), 2u);
        // The box after Yes reports the failed write.
        EXPECT_EQ(captions[1], " Print  <Critical>");
    }
}

TEST(PrintFont, TenPointFixedPitch) {
    // Measured, not asked of QFontInfo, which calls Noto Sans Mono proportional: the test holds
    // with and without that family on the machine.
    testing::GuiApp();
    QFont font = PrintFont();
    EXPECT_TRUE(HasFixedAdvances(font)) << QFontInfo(font).family().toStdString();
    EXPECT_EQ(font.pointSize(), 10);
}

TEST(PrintFont, FixedPitchIsMeasured) {
    testing::GuiApp();
    EXPECT_TRUE(HasFixedAdvances(FixedPitchFont(10)));
    // The style hint asks for a sans-serif fallback where DejaVu Sans is not installed.
    QFont proportional("DejaVu Sans", 10);
    proportional.setStyleHint(QFont::SansSerif);
    EXPECT_FALSE(HasFixedAdvances(proportional)) << QFontInfo(proportional).family().toStdString();
    // Where Noto Sans Mono is installed it is found fixed, whatever QFontInfo says.
    if (QFontDatabase::hasFamily("Noto Sans Mono")) {
        EXPECT_TRUE(HasFixedAdvances(QFont("Noto Sans Mono", 10)));
    }
}

} // namespace
} // namespace korvane
