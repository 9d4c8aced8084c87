#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// What the bench must give the scope before a factory adjustment step.
enum class AdjustConnection {
    None,
    CalibratorToInputs,  // routine A: the calibrator to every channel
    InputsShorted,       // routine B: a short circuit on every channel
    FastRise,            // routine C: the fast-rise edge to every channel
    GeneratorToChannel,  // the generator to one channel only
    GeneratorToBoth,     // the generator to both channels of a two-channel scope
    GeneratorToChannel1, // the generator to CH1 of a four-channel scope
    CalibratorToExtTrig, // the calibrator to the EXT TRIG input
    ShortOnExtTrig,      // a short circuit on the EXT TRIG input
};

// A source put into its idle state before the step's connection is made.
enum class AdjustReset { None, Calibrator, Generator };

// The set-up of one step. A value the step leaves empty keeps what the step before it set: the
// working values are never reset between steps.
struct AdjustStep {
    std::optional<float> level;     // calibrator volts DC, or generator volts pp
    std::optional<float> frequency; // MHz; 0 makes it a calibrator step
    bool squareWave = false;        // the fast-rise square wave, which no source of ours sets
    std::string minutes;            // the operator's estimate of the step's duration
    AdjustReset reset = AdjustReset::None;
    AdjustConnection connection = AdjustConnection::None;
    int channel = 0; // of GeneratorToChannel
};

// Steps of the factory adjustment: 54 for two-channel scopes; 51 for four-channel scopes of the
// first series (ModelCode below 10) and 56 for the later ones.
int AdjustStepCount(int channels, int modelCode);

// The set-up of steps 1 to AdjustStepCount (index 0 is unused).
std::vector<AdjustStep> AdjustStepTable(int channels, int modelCode);

} // namespace korvane
