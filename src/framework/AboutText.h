#pragma once

#include <string>

namespace korvane {

// The texts of the about windows, kept apart from the windows so that the batch front end can
// print them and tests can read them without a display. Texts are Latin-1.
namespace about_text {
// The maker's contact address and the subject of the mail the main about window starts.
inline constexpr const char* MakerMail = "pv-support@korvane.example";
inline constexpr const char* MailSubject = "Korvane PVA";
inline constexpr const char* CreditLine =
    "Korvane PV/Adj - written by the Korvane bench tools team";
inline constexpr const char* MakerPlace = "Tromsdal, Norway";
inline constexpr const char* ErrCaption = "About embedded Error Log Viewer";
inline constexpr const char* BwCaption = "About embedded Buswright";
inline constexpr const char* ErrCredit =
    "Error Log Viewer for the TDS 3000 series - Korvane bench tools";
inline constexpr const char* BwCredit = "Buswright, the GPIB messaging tool - Korvane bench tools";
inline constexpr const char* EmbeddedMailMessage =
    "Use mail function on the About form of the main program instead.";
inline constexpr const char* EmbeddedMailTitle = "Email";
} // namespace about_text

// "About " + the program's title.
std::string AboutCaption();
// "Version: 3.6,   Date: Feb 2025"
std::string VersionDateText(const std::string& version, const std::string& date);
// The description as the label shows it (a doubled ampersand shows as one).
std::string DescriptionText();
// Credit line, place, "Email me at", "for comments or bug report.".
std::string DisclaimerText();
// The address the mail link asks the shell to open.
std::string MailAddress();
// The embedded windows' credit label: the credit line and two line feeds.
std::string EmbeddedAboutText(const std::string& credit);
// The main about window as plain text, for the batch front end's "?".
std::string AboutPrintout();

} // namespace korvane
