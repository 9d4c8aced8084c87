#pragma once

#include "bus/Bench.h"
#include "core/MainView.h"

namespace korvane {

// The Adjust command: the scope's own factory adjustment. The scope is put into its factory
// calibration mode and walked through its fixed list of internal steps; before each one the
// bench gives it the signal the step needs. The sequence discards the scope's calibration
// constants, so it runs to its end or is aborted explicitly. It runs as test 0.
void Adjust(Bench& bench, MainView& view);

} // namespace korvane
