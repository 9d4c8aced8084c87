#pragma once

#include <string>

namespace korvane {

// The program's version texts, as the caption, the splash, the about window and the module
// version list show them.
namespace app_info {
inline constexpr const char* Title = "Korvane /B/C  Performance Ver & Adj";
inline constexpr const char* ReleaseDate = "Feb 2025";
inline constexpr const char* SettingsApp = "Korvane PV Adj";
inline constexpr const char* DataFolderName = "Korvane PV";
// The version texts of the embedded tools.
inline constexpr const char* VerBW = "2025-02-17 - v2.1";
inline constexpr const char* VerErr = "2025-02-14 - v1.3";
inline constexpr const char* VerChangeType = "2025-02-14 - v1.0";
} // namespace app_info

// Major and minor joined by a point, followed directly by the revision digit, with one
// trailing "0" removed: 1.2.0 gives 1.2, 1.2.3 gives 1.23.
std::string AppVersionText(int major, int minor, int revision);
std::string AppVersion();
// "Korvane /B/C  Performance Ver & Adj, v3.6 - Feb 2025"
std::string MainCaptionText();
std::string BuildText();
// What "?" on the command line shows: the caption and the build text.
std::string AboutText();
// The message of Show Module Versions.
std::string ModuleVersionsText();

} // namespace korvane
