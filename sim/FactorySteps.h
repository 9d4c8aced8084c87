#pragma once

#include "sim/FactorySpec.h"
#include "sim/SignalPath.h"

#include <functional>
#include <string>
#include <vector>

namespace korvane::sim {

// One internal step of the oscilloscope's factory calibration as the instrument knows it: the
// signal it measures at its inputs and how long it runs.
struct FactoryStep {
    enum class Need {
        Short,        // every channel shorted
        Level,        // the DC level on every channel
        Sine,         // a sine on one channel, or on every one
        FastEdge,     // the fast-rise square wave on every channel
        ExtTrigLevel, // the DC level at EXT TRIG
        ExtTrigShort, // EXT TRIG shorted
    };
    Need need = Need::Short;
    double volts = 0.0;       // Level, ExtTrigLevel
    double frequencyHz = 0.0; // Sine
    double vpp = 0.0;         // Sine, into 50 ohms (the input is left unterminated)
    int channel = 0;          // Sine: the channel that must carry it, 0 for every one
    double seconds = 0.0;
};

// The steps of a scope: 54 for a two-channel one, 51 for a four-channel one of the first
// series, 56 for a later four-channel one (with the EXT TRIG steps before its fast edge).
std::vector<FactoryStep> FactoryStepsOf(int channels, bool firstSeries);

// An empty text when the inputs carry what the step needs, else what is missing. at gives
// the signal at input 1..channels and at ExtTrigInput.
std::string CheckFactoryStep(const FactoryStep& step, int channels,
                             const std::function<InputSignal(int)>& at);

} // namespace korvane::sim
