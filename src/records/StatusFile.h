#pragma once

#include "core/WorkbenchState.h"

#include <string>

namespace korvane {

// The status file beside a log: TestStatus(1..NumTests) on one line, each number in the free
// print format (a blank before a non-negative number, a blank after every number).
std::string StatusFileText(const WorkbenchState& state);
// The path of the open log's status file.
std::string StatusFilePath(const WorkbenchState& state);
// Rewrites the status file completely; false when it could not be written.
bool WriteStatusFile(const WorkbenchState& state);

} // namespace korvane
