#pragma once

#include "bus/Bench.h"

namespace korvane {

// Start-up search of the programmable calibration sources. Each routine claims the listeners
// that answer as its role's instrument and fills that role's handle, model code and display
// name; a role without an instrument keeps handle 0 and its settings become operator prompts.
// Nothing is reported for an absent source.

void FindAttenuator(Bench& bench);
void FindSG(Bench& bench);
void FindCG(Bench& bench);
void FindCalibrator(Bench& bench);
// Also reads the switch configuration from the bench folder; without it the switch is absent.
void FindSwitch(Bench& bench);

// All five in their fixed order: a listener goes to the first search it answers.
void FindAllSources(Bench& bench);

// Auto mode can be offered when every source it drives was found: attenuator, time-mark
// generator, calibrator, the second switch unit and the generator.
bool AutoModePossible(const WorkbenchState& state);

} // namespace korvane
