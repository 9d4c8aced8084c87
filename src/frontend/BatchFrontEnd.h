#pragma once

#include "core/WorkbenchState.h"
#include "frontend/BatchRecords.h"
#include "frontend/CommandLine.h"

#include <ostream>
#include <vector>

namespace korvane {

// Exit status of the batch front end.
namespace batch_exit {
inline constexpr int Passed = 0;  // every judged test passed
inline constexpr int Failed = 1;  // a test failed
inline constexpr int Stopped = 2; // stopped, nothing judged, or not available
inline constexpr int Ended = 3;   // the program ended on a fatal condition
inline constexpr int Usage = 64;  // the command line or the bench file was wrong
} // namespace batch_exit

// The exit status after a procedure: failed when any of its tests failed, passed when every one
// passed, stopped otherwise (stopped early, or not judged).
int BatchOutcome(const WorkbenchState& state, const std::vector<int>& tests);

// Runs korvane without windows: start-up as the window does it (splash skipped), then the
// procedure of --run. Result lines go to out, the message-box transcript to err. The record
// and the report of the run follow when asked for (--results, --pdf; the report is painted by
// pdf); one that cannot be written ends with Usage, whatever the run's outcome.
int RunBatch(const CommandLine& line, std::ostream& out, std::ostream& err,
             const PdfWriter& pdf = {});

} // namespace korvane
