#pragma once

#include "records/PrintLayout.h"

#include <string>
#include <vector>

namespace korvane {

// The printed and the saved copy of the error log. The row of underscores in the heading is a
// blank for the technician to write the scope's serial number in by hand.

namespace errlog_copy {
inline constexpr const char* FolderName = "TDS Error Log";
inline constexpr const char* FileName = "ErrorLog1";
inline constexpr const char* SaveTitle = "Save the Error Log";
inline constexpr const char* FileFilter = "Error Log Files (*.txt)";
inline constexpr const char* PrintFontFamily = "Arial Narrow";
inline constexpr int PrintFontPoints = 10;
inline constexpr double LeftMm = 8;
inline constexpr double HeadingMm = 15;
inline constexpr double PitchMm = 5;
} // namespace errlog_copy

// "Error Log from TDS 3054B, S/N ________________ / 12/12/2026"
std::string ErrorLogHeading(const std::string& scopeModel, const std::string& date);

// The file: an empty line, the heading, an empty line, then every entry; each line ends in
// CR LF.
std::string ErrorLogFileText(const std::string& scopeModel, const std::string& date,
                             const std::vector<std::string>& entries);

// The heading at (8 mm, 15 mm), a move 5 mm down, then each entry 5 mm below the one before.
// An entry that would not fit above `pageHeightMm` begins a new page at the heading's height,
// so that a long log is printed whole.
std::vector<PrintPage> LayoutErrorLog(const std::string& scopeModel, const std::string& date,
                                      const std::vector<std::string>& entries, double pageHeightMm);

// The folder the save dialog opens in: "TDS Error Log" in the per-user application data,
// created when missing (empty when it cannot be).
std::string PrepareErrorLogFolder();

// Writes the text to the file, replacing it only once the whole text is written. False, with
// the reason, when it cannot be written; the file is then as it was.
bool WriteErrorLogFile(const std::string& path, const std::string& text, std::string& reason);

} // namespace korvane
