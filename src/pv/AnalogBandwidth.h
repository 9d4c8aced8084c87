#pragma once

#include "bus/Bench.h"
#include "core/MainView.h"

namespace korvane {

// The third verification test: the -3 dB bandwidth of every channel at ten vertical scales. A
// sine set by the scope's own measurement at 50 kHz is the reference; raised to the test
// frequency it must still read at least 70.8 % of it.
void AnalogBandwidth(Bench& bench, MainView& view);

} // namespace korvane
