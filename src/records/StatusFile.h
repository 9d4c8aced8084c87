#pragma once

#include "core/FileReplace.h"
#include "core/WorkbenchState.h"

#include <string>

namespace korvane {

// The status file beside a log: TestStatus(1..NumTests) on one line, each number in the free
// print format (a blank before a non-negative number, a blank after every number).
std::string StatusFileText(const WorkbenchState& state);
// The path of the open log's status file.
std::string StatusFilePath(const WorkbenchState& state);
// Rewrites the status file completely, so that a failure or a power cut leaves the old or the
// new status, and nothing beside it; false when it could not be written.
bool WriteStatusFile(const WorkbenchState& state, const SyncToDisk& sync = SyncDescriptor);

} // namespace korvane
