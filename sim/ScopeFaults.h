#pragma once

#include "sim/BenchDescription.h"

#include <array>
#include <string>
#include <vector>

namespace korvane::sim {

// What is wrong with one input channel of the simulated oscilloscope.
struct ChannelFault {
    double offsetVolts = 0.0;      // added to every mean the channel measures
    double gainPercent = 0.0;      // error of the input's gain: 1.5 reads 10 V as 10.15 V
    double bandwidthMHz = 0.0;     // the -3 dB point at every scale; 0 for a healthy channel
    double triggerDivisions = 0.0; // the smallest swing the edge trigger fires on; 0 healthy
    // An offset of the trace in divisions: its error in volts grows with the scale.
    double offsetDivisions = 0.0;
};

using ChannelFaults = std::array<ChannelFault, 4>;

// An empty text when a fault line can be used, else what is wrong with it. A channel's fault
// line names its channel (1 to 4) and any of offset=VOLTS, divoffset=DIVISIONS, gain=PERCENT,
// bandwidth=MHZ and trigger=DIV; the time base's names timebase=PPM alone.
std::string CheckFaultSpec(const FaultSpec& fault);

// The faults of every channel; lines for the same channel add up.
ChannelFaults ChannelFaultsOf(const std::vector<FaultSpec>& faults);

// The error of the scope's time base in parts per million (lines add up): a time mark D after
// the trigger shows D * (1 + ppm * 1e-6) after it.
double TimeBaseErrorOf(const std::vector<FaultSpec>& faults);

} // namespace korvane::sim
