#pragma once

#include <string>
#include <vector>

namespace korvane {

// One level window of the automatic path: a requested level within 2 % of nominal is made by
// running the generator at its working level behind the given attenuation ratio.
struct AttenuationStep {
    double nominal;
    float ratio;
};

// A window in which the generator makes the level itself (ratio 1) from a compensation column.
struct UnityWindow {
    double low, high;
    int column;
};

// What the driver needs to know of one generator family: its command texts, its level limit,
// how it reaches small levels, and how it is parked.
struct GeneratorModel {
    std::vector<int> codes;
    const char* amplitudePrefix;
    const char* amplitudeSuffix;
    bool amplitudeInRms; // the level is programmed in volts rms rather than peak-to-peak
    const char* frequencyPrefix;
    const char* frequencySuffix;
    const char* outputOn;
    const char* outputOff;
    float levelLimit;
    bool limitInRms;
    std::vector<AttenuationStep> steps; // tested in order
    std::vector<UnityWindow> unity;     // tested after the steps
    std::vector<std::string> parkCommands;
    bool parkReturnsToLocal;
    int compRecords; // records of its compensation data file
};

// The family of a generator model code (SGModel), or null for none.
const GeneratorModel* FindGeneratorModel(int code);

} // namespace korvane
