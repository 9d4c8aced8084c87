#pragma once

#include "bus/Bench.h"
#include "core/MainView.h"

namespace korvane {

// The Log File menu of the main window. While a log is open (Logging), every result line goes
// into it and every recorded test rewrites its status file; Create and Append are then off and
// Close is on.

// Create New File: the create dialog, the header, a status file of zeros.
void CreateLogFile(Bench& bench, MainView& view);
// Import/Append to Existing File: the chosen log back on the screen with its statuses, then
// opened for appending.
void AppendLogFile(Bench& bench, MainView& view);
// Close Log File, after the operator's Yes.
void CloseLogFile(Bench& bench, MainView& view);
// Closes the open log without a question (the end of a batch run, the program's exit).
void CloseLog(Bench& bench, MainView& view);

} // namespace korvane
