#include "ui/PrintDocument.h"

#include "support/GuiApp.h"
#include "support/PdfText.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using testing::PdfText;

constexpr double PtPerMm = 72 / 25.4;

std::string Line(int i) {
    return "CH" + std::to_string(i) + "   +10.0 mV   PASS";
}

std::string Display(int lines, bool finalBreak) {
    std::string text;
    for (int i = 1; i <= lines; ++i)
        text += (i > 1 ? "\r\n" : "") + Line(i);
    return finalBreak && lines > 0 ? text + "\r\n" : text;
}

class PrintToPdf : public ::testing::Test {
  protected:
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
    const PdfCase cases[] = {{1, false, 1},  {48, true, 1}, {48, false, 1},
                             {49, false, 2}, {50, true, 2}, {97, false, 3}};
    for (const PdfCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines");
        QFile::remove(path);
        ASSERT_TRUE(PrintDocument(printer, Display(c.lines, c.finalBreak)));
        PdfText pdf(path);
        ASSERT_EQ(pdf.error, "");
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
    ASSERT_EQ(texts.size(), 49u);
    const auto& footer = texts[0];
    const auto& first = texts[1];
    // Offsets between texts do not depend on the printer's margins or the font's ascent.
    EXPECT_NEAR((footer.xPt - first.xPt) / PtPerMm, 90 - 20, 0.2);
    EXPECT_NEAR((first.yPt - footer.yPt) / PtPerMm, 265 - 20, 0.2);
    for (size_t k = 2; k < texts.size(); ++k) {
        EXPECT_NEAR(texts[k].xPt, first.xPt, 0.01);
        EXPECT_NEAR((texts[k - 1].yPt - texts[k].yPt) / PtPerMm, 5, 0.05) << texts[k].text;
    }
}

TEST_F(PrintToPdf, Latin1TextPrintsAsItReads) {
    ASSERT_TRUE(PrintDocument(printer, "Offset 12.5 \xB5V"));
    PdfText pdf(path);
    ASSERT_EQ(pdf.pages.size(), 1u);
    ASSERT_EQ(pdf.pages[0].size(), 2u);
    EXPECT_EQ(pdf.pages[0][1].text, "Offset 12.5 \xC2\xB5V");
}

TEST_F(PrintToPdf, AnEmptyDisplayStartsNoJob) {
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
    printer.setOutputFileName(folder.filePath("no/such/folder/display.pdf"));
    EXPECT_FALSE(PrintDocument(printer, Display(3, false)));
    EXPECT_EQ(PrintCopies(printer, Display(3, false), 3), 0);
}

TEST(PrintFont, TenPointFixedPitch) {
    testing::GuiApp();
    QFont font = PrintFont();
    EXPECT_TRUE(QFontInfo(font).fixedPitch());
    EXPECT_EQ(font.pointSize(), 10);
}

} // namespace
} // namespace korvane
