#pragma once

#include "core/FileReplace.h"
#include "core/RunRecord.h"
#include "core/WorkbenchState.h"

#include <optional>
#include <string>

namespace korvane {

// The record of a run as a JSON document for a lab-management system (the layout the
// repository's docs/results.schema.json describes): the program, the bench, who ran it and
// when, and every verification test with its judged lines as numbers. UTF-8; the program's
// Windows-1252 texts are converted.
std::string ResultsJson(const WorkbenchState& state, const std::string& programVersion);

// The record read back from such a document (a log re-opened to be appended to): identity,
// times and tests with their lines. Nothing when the text is no record of ours.
std::optional<RunRecord> ReadResultsJson(const std::string& text);

// The record beside the open log (NAME.json), rewritten as the status file is: the old or the
// new content, never a part. False when it could not be written.
std::string ResultsFilePath(const WorkbenchState& state);
bool WriteLogResults(const WorkbenchState& state, const std::string& programVersion,
                     const SyncToDisk& sync = SyncDescriptor);

// Why a record or report could not go to path, for the operator: a missing folder, a folder
// in the file's place, or a file that cannot be written.
std::string UnwritableReason(const std::string& path);

} // namespace korvane
