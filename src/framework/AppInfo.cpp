/*
 * Turns the build's version numbers into the texts the caption, the about windows and the module
 * version list show. AppVersionText formats the numbers, AppVersion feeds it the build macros, and
 * the other functions combine that result with the fixed texts in app_info.
 */
#include "framework/AppInfo.h"

namespace korvane {

std::string AppVersionText(int major, int minor, int revision) {
    // The revision has no separator, so 3, 6, 0 gives "3.60" before the trim.
    std::string text =
        std::to_string(major) + "." + std::to_string(minor) + std::to_string(revision);
    // Removes only one zero: 3.6.0 gives "3.6", but 2.0.0 gives "2.0".
    if (!text.empty() && text.back() == '0') text.pop_back();
    return text;
}

std::string AppVersion() {
    return AppVersionText(KORVANE_VERSION_MAJOR, KORVANE_VERSION_MINOR, KORVANE_VERSION_PATCH);
}

std::string MainCaptionText() {
    return std::string(app_info::Title) + ", v" + AppVersion() + " - " + app_info::ReleaseDate;
}

std::string BuildText() {
    // A fixed build label followed by the computed version, so only the version part follows the
    // build numbers.
    return "2025-02-18 - v" + AppVersion();
}

std::string ModuleVersionsText() {
    // The leading blanks in each label are part of the message text that is shown.
    return "          Main Program: " + BuildText() + "\n" + "Buswright: " + app_info::VerBW +
           "\n" + "                  Error Log: " + app_info::VerErr + "\n" +
           "           TDSRoutines: 2026-02-14 - v1.1\n" +
           "           TestRoutines: 2025-02-14 - v1.15\n" +
           "                     Drivers: 2025-02-14 - v1.35\n" +
           "               GpibSupport: 2025-02-14 - v1.6\n" +
           "                          Print: 2003-01-31 - v1.1\n" +
           "           Change Type: " + app_info::VerChangeType;
}

std::string AboutText() {
    return MainCaptionText() + "\n\n" + BuildText();
}

} // namespace korvane
