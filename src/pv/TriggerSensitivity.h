#pragma once

#include "bus/Bench.h"
#include "core/MainView.h"

namespace korvane {

// The fourth verification test: the main trigger must fire on a small 50 MHz sine and on a
// one-division sine at the model's bandwidth, on every channel and for both slopes. The level
// is swept through the signal from below and from above; a slope passes when both sweeps
// confirm a trigger.
void TriggerSensitivity(Bench& bench, MainView& view);

} // namespace korvane
