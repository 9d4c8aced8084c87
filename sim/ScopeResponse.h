#pragma once

#include <string>

namespace korvane::sim {

// How a simulated oscilloscope's input answers a sine: its -3 dB bandwidth and the fall of its
// response with frequency.

// The nominal bandwidth of a model name ("TDS 3054B": 500 MHz), from the digit after "30";
// 0 when the name carries none.
int NominalBandwidthMHz(const std::string& model);

// MHz the model's data sheet takes off the nominal bandwidth at 1, 2 and 5 mV/div; 0 at other
// scales.
int BandwidthReductionMHz(const std::string& model, double voltsPerDivision);

// A healthy channel's -3 dB point at a scale: the model's bandwidth at that scale with 10 %
// to spare.
double HealthyBandwidthMHz(const std::string& model, double voltsPerDivision);

// The bandwidth limit filter of a BANdwidth setting ("TWENTY", "ONEFIFTY"); 0 for "FULL".
double BandwidthLimitMHz(const std::string& setting);

// A Gaussian response: 1 at DC, 1/sqrt(2) (-3 dB) at the bandwidth.
double GaussianResponse(double frequencyHz, double bandwidthMHz);

} // namespace korvane::sim
