/*
 * Builds the about windows' texts and the plain-text printout from the fixed strings in about_text
 * and app_info. DescriptionSource holds the label's design text, and DescriptionText turns each
 * doubled ampersand into one before anything shows it. AboutPrintout puts together the caption,
 * the version line, the description and the contact lines in the order the window shows them. The
 * mail address is printed only in the printout; the window's disclaimer leaves it out.
 */
#include "framework/AboutText.h"

#include "framework/AppInfo.h"

namespace korvane {

namespace {

// The label's design text, where "&&" stands for one ampersand.
const char* DescriptionSource() {
    // Adjacent literals are joined into one string with nothing added between them, so each line
    // break and blank must be written inside the literals themselves.
    return "This program runs a Performance Verification of any"
           " scope of Korvane Series including B and C versions."
           "All steps are at least acording to the Service Manual and some do more."
           "The PC must have a properly installed NI GPIB card or "
           "adapter and the scope must be connected to GPIB.\n"
           "\n"
           "Supported GPIB instruments to run the program\n"
           "in semi automated mode are:\n"
           "Tek SG5030 or R&&S SME03\n"
           "FLUKE 5100 series\n"
           "\n"
           "If any of the supported test instruments isn't available\n"
           "the user will be prompted for each setting.\n"
           "\n"
           "Minimum requirements are:\n"
           "DC Calibrator (PG506 or CG5xxx are no good)\n"
           "Levelled Sinewave generator at least matching the\n"
           "     BW of the scope under test\n"
           "\n"
           "Other features are:\n"
           "Generating result data files with PASS or FAIL\n"
           "TDS Error Log Viewer\n"
           "Communicating with GPIB devices\n"
           "\n"
           "Change scope type e.g. change a TDS3012 to TDS3052.\n"
           "NOTE: In this program version this function isn't\n"
           "enabled for C-scopes.\n"
           "Click the Utilities/Change Type menu and follow the"
           "instructions.";
}

} // namespace

std::string AboutCaption() {
    // The title comes from app_info, so the caption always follows the program title.
    return std::string("About ") + app_info::Title;
}

std::string VersionDateText(const std::string& version, const std::string& date) {
    return "Version: " + version + ",   Date: " + date;
}

std::string DescriptionText() {
    // Works on a copy, so each call starts again from the design text.
    std::string text = DescriptionSource();
    // Each match drops its first ampersand, and the next search begins one character later, just
    // past the one that remains. For example "&&&&" becomes "&&&" with at 0, then a match at 1
    // leaves "&&", and the search from 2 finds nothing, so each pair shows as one.
    for (size_t at = text.find("&&"); at != std::string::npos; at = text.find("&&", at + 1))
        text.erase(at, 1);
    return text;
}

std::string DisclaimerText() {
    // The address is left out because the window shows it as a separate link beside "Email me at".
    return std::string(about_text::CreditLine) + "\n" + about_text::MakerPlace + "\n" +
           "Email me at\n" + "for comments or bug report.";
}

std::string MailAddress() {
    // A mailto URI that asks the shell's mail program for a new message to the maker, with the
    // subject filled in.
    return std::string("mailto:") + about_text::MakerMail + "?subject=" + about_text::MailSubject;
}

std::string EmbeddedAboutText(const std::string& credit) {
    // The two line feeds leave blank space under the credit in the embedded windows' label.
    return credit + "\n\n";
}

std::string AboutPrintout() {
    // The window shows the address as a link beside "Email me at"; on paper it follows it.
    return AboutCaption() + "\n\n" + VersionDateText(AppVersion(), app_info::ReleaseDate) + "\n\n" +
           DescriptionText() + "\n\n" + about_text::CreditLine + "\n" + about_text::MakerPlace +
           "\n" + "Email me at " + about_text::MakerMail + "\n" + "for comments or bug report.\n";
}

} // namespace korvane
