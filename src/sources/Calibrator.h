#pragma once

#include "bus/Bench.h"

#include <string>

namespace korvane {

// Sets the DC/AC calibrator, or asks the operator to set the bench calibrator.
//   value: in the function's unit (volts, amperes, ohms).
//   function: "V", "A" or "R"; "2"/"4" before the letter asks for two- or four-wire
//   connection; a leading "*" clears the calibrator first ("CC"); a lower-case letter means
//   the prompt offers OK alone.
//   frequency: Hz, 0 for DC.
// An unknown function or inconsistent arguments end the program; Cancel sets StopRequested.
void SetCalibrator(Bench& bench, float value, const std::string& function, float frequency);

// Puts the calibrator into its idle state (with a second to settle in auto mode), or asks the
// operator to set 0 V.
void ResetCalibrator(Bench& bench);

} // namespace korvane
