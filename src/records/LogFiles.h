#pragma once

#include "core/RunRecord.h"
#include "core/WorkbenchState.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {

// The log files of the records folder: one folder per scope model, holding NAME.log (the
// header and every result line in compact form, CR LF after each) and NAME.tst (the five test
// statuses). Both are Windows-1252 text, byte for byte the program's own texts.

namespace logfile {
// A stored line longer than this is no line this program wrote: the file is taken as corrupt.
inline constexpr size_t MaxLineLength = 1024;
// Nor is a file this large (a log of a full sequence is a few kilobytes).
inline constexpr std::uintmax_t MaxFileSize = 16u * 1024u * 1024u;
// The first header line without an identifier is filled up to this length with "_".
inline constexpr size_t HeaderWidth = 72;
// An operator or comment that was not given.
inline constexpr size_t BlankFieldWidth = 62;
} // namespace logfile

// DataFolder \ LogFolderName; empty when either is unknown.
std::string LogFolderPath(const WorkbenchState& state);
// The folder's NAME.log and NAME.tst.
std::string LogFilePath(const WorkbenchState& state, const std::string& name);
std::string StatusFilePathOf(const WorkbenchState& state, const std::string& name);

// The create dialog's check of a log file name: the message for the first refused character
// (a point: no extension; \ / : * ? " < > |), or the empty text when the name may be used.
std::string LogFileNameProblem(const std::string& name);

// What the create dialog gives: the identifier is a serial number or, with idMode, an ID.
struct LogHeaderFields {
    std::string scopeModel;
    std::string identifier;
    bool idMode = false;
    std::string operatorName;
    std::string comments;
    std::string date; // the system's short date
    std::string time; // hours and minutes
};
// The eight header lines.
std::vector<std::string> LogHeaderLines(const LogHeaderFields& fields);
// Who a log is for, read back from its header lines (a field of underscores was not given).
RunIdentity IdentityFromHeader(const std::vector<std::string>& lines);
// Today's date in the system's short format (blanks trimmed) and the time as hh:mm, in the
// code page of the files.
std::string CurrentDateText();
std::string CurrentTimeText();

// Opens a log for writing from its start or for appending; nullptr when it cannot be opened.
std::shared_ptr<std::ostream> OpenLogStream(const std::string& path, bool append);

// The lines of a log as the screen shows them (expanded); nothing when the file is missing,
// unreadable, not text, too large or has a line longer than any this program writes.
std::optional<std::vector<std::string>> ReadLogLines(const std::string& path);

// The statuses of a status file: exactly `count` whole numbers separated by blanks; nothing
// when the file is missing or holds anything else.
std::optional<std::vector<int>> ReadStatusValues(const std::string& path, int count);

// The *.log files of a folder by name without the extension, sorted; none when the folder
// cannot be read.
std::vector<std::string> LogFileNames(const std::string& folder);

} // namespace korvane
