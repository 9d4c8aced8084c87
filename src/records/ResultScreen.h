#pragma once

#include "bus/Bench.h"
#include "core/MainView.h"

#include <string>

namespace korvane {

// One line of test output: to the result display and, while a log is open, to the log in its
// compact form.
void PrintScreen(Bench& bench, MainView& view, const std::string& text);

// The title block with which a test starts: an empty line, the title (with " - " and the
// extension when there is one), and the heading line followed by an empty line.
void PrintFirst(Bench& bench, MainView& view, const std::string& testExt,
                const std::string& testHeadLine);

// Empties the display; the print command has nothing to print afterwards.
void ClearDisplay(Bench& bench, MainView& view);

} // namespace korvane
