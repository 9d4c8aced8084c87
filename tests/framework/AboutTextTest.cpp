/*
 * Pins down the About box strings: the caption, the version-and-date line, a mailto link made from
 * the maker's address with a fixed subject, the embedded credit, and the description and
 * disclaimer assembled from pieces. The joins between pieces are checked exactly as they are, so
 * an edit must keep them.
 */
#include "framework/AboutText.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(AboutText, CaptionVersionAndMail) {
    EXPECT_EQ(AboutCaption(), "About Korvane /B/C  Performance Ver & Adj");
    EXPECT_EQ(VersionDateText("3.6", "Feb 2025"), "Version: 3.6,   Date: Feb 2025");
    EXPECT_EQ(MailAddress(),
              std::string("mailto:") + about_text::MakerMail + "?subject=Korvane PVA");
    // The embedded credit is followed by two line breaks.
    EXPECT_EQ(EmbeddedAboutText("credit"), "credit\n\n");
}

TEST(AboutText, DescriptionJoinsItsPiecesAsDesigned) {
    const std::string text = DescriptionText();
    // Pieces joined with "+" meet without a blank; a doubled ampersand shows as one.
    for (const char* piece :
         {"of any scope of Korvane Series including B and C versions.All steps",
          "some do more.The PC must have a properly installed NI GPIB card or adapter",
          "connected to GPIB.\n\nSupported GPIB instruments", "\nTek SG5030 or R&S SME03\n",
          "\nLevelled Sinewave generator at least matching the\n     BW of the scope under test\n",
          "menu and follow theinstructions."})
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
    EXPECT_EQ(text.find("&&"), std::string::npos);
    EXPECT_EQ(text.rfind("This program runs", 0), 0u);
}

TEST(AboutText, DisclaimerHasFourLines) {
    const std::string text = DisclaimerText();
    // Three line breaks make four lines, with none after the last.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_NE(text.find("\nEmail me at\nfor comments or bug report."), std::string::npos);
}

} // namespace
} // namespace korvane
