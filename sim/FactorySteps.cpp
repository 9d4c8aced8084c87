#include "sim/FactorySteps.h"

#include "sim/ScopeArguments.h"

#include <cmath>

// The scope's own list of factory steps. It is written from what the instrument measures, not
// from any procedure, so that a procedure that applies the wrong signal is caught here.

namespace korvane::sim {

namespace {

using Need = FactoryStep::Need;

// Seconds of the ordinary steps; the long ones are in the table.
constexpr double LevelSeconds = 4.0, ShortSeconds = 6.0, ExtTrigSeconds = 5.0;

// The DC levels of the vertical gain and offset steps, 3 to 41, with the shorts between them
// (NaN): the attenuator ranges from the top, then the fine gain below and above zero, then the
// offset DACs.
const double VerticalLevels[] = {
    -14.85,  -12.15,  -9.45,   -6.75, -4.05,  -1.35,  1.35,    4.05,    6.75,    9.45,
    12.15,   14.85,   -1.485,  1.485, NAN,    -1.5,   -1.4612, -1.2525, -1.0438, -0.835,
    -0.6262, -0.4175, -0.2088, NAN,   0.2088, 0.4175, 0.6262,  0.835,   1.0438,  1.2525,
    1.4612,  1.5,     NAN,     -0.7,  0.7,    -7,     7,       -70,     70,
};

FactoryStep ShortStep(double seconds = ShortSeconds) {
    return {Need::Short, 0, 0, 0, 0, seconds};
}
FactoryStep LevelStep(double volts) {
    return {Need::Level, volts, 0, 0, 0, std::fabs(volts) > 20 ? 2 * LevelSeconds : LevelSeconds};
}
FactoryStep SineStep(double hz, double vpp, int channel, double seconds) {
    return {Need::Sine, 0, hz, vpp, channel, seconds};
}
FactoryStep ExtTrigStep(double volts, double seconds = ExtTrigSeconds) {
    if (volts == 0) return {Need::ExtTrigShort, 0, 0, 0, 0, seconds};
    return {Need::ExtTrigLevel, volts, 0, 0, 0, seconds};
}
FactoryStep EdgeStep() {
    return {Need::FastEdge, 0, 0, 0, 0, 60};
}

// A level within 0.2 % and 2 mV: the calibrator's own accuracy is far better, the next step's
// level far off.
bool LevelMatches(double measured, double wanted) {
    return std::fabs(measured - wanted) <= 0.002 * std::fabs(wanted) + 0.002;
}

bool IsCalibrator(SignalSource source) {
    return source == SignalSource::Calibrator || source == SignalSource::ManualCalibrator;
}

std::string Volts(double v) {
    return FormatNr3(v) + " V";
}

std::string InputName(int input) {
    return input == ExtTrigInput ? "EXT TRIG" : "CH" + std::to_string(input);
}

std::string CheckShort(const InputSignal& s, int input) {
    return s.source == SignalSource::Short ? std::string() : InputName(input) + " is not shorted";
}

std::string CheckLevel(const InputSignal& s, int input, double volts) {
    if (!IsCalibrator(s.source) || !LevelMatches(s.dcVolts, volts))
        return InputName(input) + " has " + Volts(s.dcVolts) + " from no calibrator or not " +
               Volts(volts);
    return {};
}

std::string CheckSine(const InputSignal& s, int input, const FactoryStep& step) {
    // The generator's level into 50 ohms within 5 % (the cable's loss is well inside it) and
    // its frequency within 1 %.
    if (!(s.sineVpp > 0) || std::fabs(s.frequencyHz - step.frequencyHz) > 0.01 * step.frequencyHz ||
        std::fabs(s.sineVpp - step.vpp) > 0.05 * step.vpp)
        return InputName(input) + " has no " + FormatNr3(step.vpp) + " V pp sine at " +
               FormatNr3(step.frequencyHz) + " Hz";
    return {};
}

std::string CheckEdge(const InputSignal& s, int input) {
    // Either polarity; 1 kHz within 10 %, and about a volt into 50 ohms (2 V at the
    // unterminated input).
    const double volts = std::fabs(s.edgeVolts);
    if (std::fabs(s.edgeHz - EdgeHz) > 0.1 * EdgeHz || volts < 0.8 || volts > 1.2)
        return InputName(input) + " has no fast edge of 1 V at 1 kHz";
    return {};
}

} // namespace

std::vector<FactoryStep> FactoryStepsOf(int channels, bool firstSeries) {
    const bool four = channels == 4;
    std::vector<FactoryStep> steps = {ShortStep(8), ShortStep(5)};
    for (double volts : VerticalLevels)
        steps.push_back(std::isnan(volts) ? ShortStep() : LevelStep(volts));
    // 42 to 44 trim every channel's offset at every scale: minutes.
    steps.push_back(ShortStep(four ? 540 : 300));
    steps.push_back(ShortStep(20));
    steps.push_back(ShortStep(20));
    for (int ch = 1; ch <= channels; ++ch)
        steps.push_back(SineStep(80e6, 0.4, ch, 60));
    steps.push_back(ShortStep(four ? 165 : 120));
    steps.push_back(SineStep(55e3, 0.2, four ? 1 : 0, 15));
    if (four && firstSeries) {
        steps.push_back(EdgeStep());
        return steps;
    }
    for (double volts : {-5.0, -0.5, 0.0, 0.5, 5.0})
        steps.push_back(ExtTrigStep(volts, volts == 0 ? 60 : ExtTrigSeconds));
    steps.push_back(EdgeStep());
    return steps;
}

std::string CheckFactoryStep(const FactoryStep& step, int channels,
                             const std::function<InputSignal(int)>& at) {
    switch (step.need) {
    case Need::ExtTrigShort:
        return CheckShort(at(ExtTrigInput), ExtTrigInput);
    case Need::ExtTrigLevel:
        return CheckLevel(at(ExtTrigInput), ExtTrigInput, step.volts);
    case Need::Sine:
        if (step.channel) return CheckSine(at(step.channel), step.channel, step);
        break;
    default:
        break;
    }
    for (int input = 1; input <= channels; ++input) {
        const InputSignal s = at(input);
        std::string problem;
        switch (step.need) {
        case Need::Short:
            problem = CheckShort(s, input);
            break;
        case Need::Level:
            problem = CheckLevel(s, input, step.volts);
            break;
        case Need::Sine:
            problem = CheckSine(s, input, step);
            break;
        case Need::FastEdge:
            problem = CheckEdge(s, input);
            break;
        default:
            break;
        }
        if (!problem.empty()) return problem;
    }
    return {};
}

} // namespace korvane::sim
