#pragma once

#include <array>
#include <string>

namespace korvane {

// What the bandwidth test needs to know of a model and a vertical scale.

// The vertical scales of the test, in order (V/div).
const std::array<float, 10>& BandwidthScales();

// MHz taken off the nominal bandwidth at the most sensitive scales (1, 2 and 5 mV/div); 0 from
// 10 mV/div up and for a model code outside the table.
int BandwidthReduction(int modelCode, float scale);

// The generator's amplitude in divisions: 6, or 5 at 1 V/div. A programmable generator other
// than the SG 5030 cannot make 5 V pp (nor, for the 606x, 3 V pp): it gives 2.4 V pp at 0.5
// and at 1 V/div, whether the switch routes it or the operator cables it.
float BandwidthDivisions(float scale, bool programmableGenerator, int sgModel);

// The horizontal scale for the test frequency of a nominal bandwidth (MHz): "10E-9", "4E-9",
// "2E-9" or "1E-9"; empty for a bandwidth outside the table.
std::string BwTimeDiv(int scopeBandwidth);

// The frequency (MHz, as text) of the first setting when it lies below what the SG 504 can do
// ("175" or "150"); empty for the models whose first setting it can make.
std::string FirstSettingBelowSg504(int modelCode);

// The hint for the manual run with generators and attenuators, lines joined with line feeds.
std::string ManualBandwidthHint(int modelCode);

} // namespace korvane
