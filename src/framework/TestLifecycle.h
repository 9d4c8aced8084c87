#pragma once

#include "bus/Bench.h"
#include "core/MainView.h"

#include <string>

namespace korvane {

// The titles of the adjustment (0) and the five tests (1..5).
void NameTests(WorkbenchState& state);

// The status panel for the current TestStatus: one line per test with its title right-aligned
// in 31 characters, and the counters.
StatusPanel BuildStatusPanel(const WorkbenchState& state);
void TestStatusUpdate(Bench& bench, MainView& view);

// Opens the test CurrentTest: caption, menus locked, Exit Test armed, stop cleared; with an
// extension the scope is reset too.
void BeginTest(Bench& bench, MainView& view, const std::string& testNameExt);

// Closes a test. testNr is negated when no "Disconnect all input signals." reminder is wanted;
// failed is -1 failed, 0 passed, 1 passed without writing the status file.
void EndOfTest(Bench& bench, MainView& view, int testNr, int& failed);

// True when the display may be cleared (it is empty, or the operator says Yes).
bool ClearScreenQuery(Bench& bench);
// The Clear Display/Status command.
void ClearTests(Bench& bench, MainView& view);

// Firmware 3.41 on a model below code 20 cannot give its error log.
bool ErrorLogRefused(const WorkbenchState& state);
std::string ErrorLogRefusal(const WorkbenchState& state);

// All calibration sources to their initial state.
void ResetAll(Bench& bench);

} // namespace korvane
