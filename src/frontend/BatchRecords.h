#pragma once

#include "core/WorkbenchState.h"
#include "frontend/CommandLine.h"
#include "records/PrintLayout.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {

// Puts laid-out pages into a PDF file; false when the file cannot be written. The windows
// library provides it (painting needs Qt's GUI module, which the batch front end leaves out).
using PdfWriter = std::function<bool(const std::string& path, const std::vector<PrintPage>& pages)>;

// Before the run: an output whose folder is missing is named at once, so that nobody waits
// an hour to learn it; the run goes on all the same.
void WarnAboutOutputs(const CommandLine& line, std::ostream& err);

// After the run: the record (--results) and the report (--pdf) of what the run did. True when
// every output asked for was written; each one that was not is named on err.
bool WriteBatchOutputs(const CommandLine& line, const WorkbenchState& state,
                       const std::string& display, const PdfWriter& pdf, std::ostream& err);

} // namespace korvane
