#pragma once

#include <array>
#include <string>

namespace korvane {

// One setting of the DC voltage test on one channel.
struct DcStep {
    float scale;           // volts per division
    const char* bandwidth; // "TWE", "FULL", or nullptr for the model's own (ONEF or FULL)
    float offset;          // volts; the trigger level follows it
    float calibrator;      // volts
    float nominal;         // the reading expected
    float tolerance;       // volts, absolute
    bool inverted;         // the channel is inverted for this step
    bool computed;         // no setting: the difference of the two readings before it
};

// The nine steps, in order. Step 6 (index 5) is computed from steps 4 and 5.
const std::array<DcStep, 9>& DcSteps();
inline constexpr size_t DcGainFirst = 3, DcGainSecond = 4, DcGainStep = 5;

// The bandwidth of the high-voltage steps: the 100 MHz and the first-series 300 MHz
// four-channel models have no 150 MHz limit.
std::string DcHighBandwidth(int modelCode);

} // namespace korvane
