#pragma once

#include "bus/Bench.h"
#include "core/MainView.h"
#include "core/RunRecord.h"

#include <string>

namespace korvane {

// One line of test output: to the result display and, while a log is open, to the log in its
// compact form.
void PrintScreen(Bench& bench, MainView& view, const std::string& text);

// A judged result line: printed as PrintScreen prints line.line, and kept with its values in
// the run's record under the current test.
void PrintResult(Bench& bench, MainView& view, JudgedLine line);

// The title block with which a test starts: an empty line, the title (with " - " and the
// extension when there is one), and the heading line followed by an empty line.
void PrintFirst(Bench& bench, MainView& view, const std::string& testExt,
                const std::string& testHeadLine);

// Empties the display; the print command has nothing to print afterwards, and the run's
// record starts again.
void ClearDisplay(Bench& bench, MainView& view);

} // namespace korvane
