#pragma once

#include "core/WorkbenchState.h"
#include "records/PrintLayout.h"

#include <string>
#include <vector>

namespace korvane {

// The report handed to the customer: a title page with the bench, the operator, the date and
// the overall verdict, then the result display exactly as the Print command lays it out (48
// lines a page, each page with its footer).

// The title page's lines (Windows-1252).
std::vector<std::string> TitlePageLines(const WorkbenchState& state);
std::vector<PrintPage> ReportPages(const WorkbenchState& state, const std::string& display);

} // namespace korvane
