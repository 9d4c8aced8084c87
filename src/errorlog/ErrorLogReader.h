#pragma once

#include "bus/Bench.h"
#include "errorlog/ErrorLogView.h"

#include <optional>
#include <string>

namespace korvane {

// The viewer's version text, shown in the main window's list of module versions.
std::string VerErr();

namespace errlog_text {
inline constexpr const char* LoadCaption = "Embedded Error Log Viewer";
inline constexpr const char* NoneFound = " No logged errors found.";
inline constexpr const char* ClearTitle = "Clear Error Log";
inline constexpr const char* ClearQuestion =
    "This will clear the error log in the scope.\nAre you sure you want to do this ?";
inline constexpr const char* ClearConfirm = "Click Yes to confirm.";
} // namespace errlog_text

// One quoted string of an answer: the text between a double quote and the next one. A string
// whose closing quote never came (a cut-off answer) runs to the end of the answer.
struct QuotedString {
    std::string text;
    bool closed = true;
};
// The next quoted string that begins at or after `from`, which moves past it; nullopt when no
// double quote follows.
std::optional<QuotedString> NextQuotedString(const std::string& answer, std::size_t& from);

// The numeric value of characters 5 to 7 of the model name ("TDS 380" gives 380, every
// supported model at most 305); 0 when they hold no number.
int ModelNumberValue(const std::string& scopeModel);
// An entry beginning with "0" ends the log of a scope with a three-digit model number above 309.
bool IsEndMarker(const std::string& entry, const std::string& scopeModel);
// A line break inside an entry becomes one blank, so that every entry stays one line of the
// list, the printout and the file.
std::string EntryText(const std::string& quoted);

// " 12 logged errors found.", " 1 logged error found.", " No logged errors found."
std::string CountLine(int entries);

// Takes the scope's primary address from the listener table into CurrentDeviceAddress; leaves
// it as it was when no listener carries the scope's handle.
void FindScopeAddress(WorkbenchState& state);
// The caption once connected: "...   -   Connected to TDS 3054B @ GPIB Addr: 1".
std::string ConnectedCaption(const std::string& caption, const std::string& scopeModel,
                             int address);

// Appends the scope's log to the list ("ERRLOG?", then "ERRLOG:NEXT?" until the end) and shows
// the count. What was read stays listed whatever ends the reading.
void ReadErrorLog(Bench& bench, ErrorLogView& view);
// Headers off and the service password, which the scope wants before its log is read.
void UnlockErrorLog(Bench& bench, const std::string& password);

// The viewer's first activation: the scope's address, the caption, and (when Refresh is
// enabled) the first reading.
void OpenErrorLog(Bench& bench, ErrorLogView& view, const std::string& caption,
                  const std::string& password, bool refreshEnabled);
// Refresh: the list read anew.
void RefreshErrorLog(Bench& bench, ErrorLogView& view, const std::string& password);
// Clear: two questions (only No cancels), then the log erased in the scope and read again.
void ClearErrorLog(Bench& bench, ErrorLogView& view);

} // namespace korvane
