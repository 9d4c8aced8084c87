/*
 * Builds the set-ups of the factory adjustment steps in the scope's order. Small builders stack on
 * one another: Level sets a voltage, Connect adds a connection, and Sine adds a frequency and a
 * channel. Other builders add resets, duration estimates or the square-wave mark. AdjustStepTable
 * appends the steps after an unused index 0, and the channel count and model code choose the
 * high-frequency and external-trigger parts.
 */
#include "adjust/AdjustSteps.h"

#include <initializer_list>

namespace korvane {

namespace {

using C = AdjustConnection;

// Only the level changes. Adjust carries every other working value over from earlier steps.
AdjustStep Level(float level) {
    AdjustStep step;
    step.level = level;
    return step;
}

AdjustStep Connect(float level, AdjustConnection connection) {
    AdjustStep step = Level(level);
    step.connection = connection;
    return step;
}

// A source back to idle, then the inputs shorted (the level is 0 meanwhile).
AdjustStep Shorted(AdjustReset reset, const std::string& minutes = {}) {
    // The zero level makes Adjust's ApplySource send nothing while the inputs are shorted.
    AdjustStep step = Connect(0, C::InputsShorted);
    step.reset = reset;
    step.minutes = minutes;
    return step;
}

AdjustStep Sine(float frequency, float level, AdjustConnection connection, int channel = 0) {
    AdjustStep step = Connect(level, connection);
    step.frequency = frequency;
    step.channel = channel;
    return step;
}

AdjustStep FastRise() {
    // 0.001 MHz is the prompt's 1 kHz. Because squareWave is set, ApplySource leaves the sources
    // alone; the edge comes from the time-mark generator that MakeConnection set.
    AdjustStep step = Sine(0.001f, -2, C::FastRise);
    step.squareWave = true;
    step.minutes = "1";
    return step;
}

AdjustStep ExtTrig(float level) {
    AdjustStep step = Connect(level, C::CalibratorToExtTrig);
    // A frequency of 0 replaces any generator frequency still held from earlier steps, so
    // ApplySource calls SetCalibrator.
    step.frequency = 0;
    return step;
}

AdjustStep ShortExtTrig() {
    AdjustStep step = Connect(0, C::ShortOnExtTrig);
    step.reset = AdjustReset::Calibrator;
    step.minutes = "1";
    return step;
}

void Append(std::vector<AdjustStep>& table, std::initializer_list<float> levels) {
    for (float level : levels)
        table.push_back(Level(level));
}

} // namespace

int AdjustStepCount(int channels, int modelCode) {
    // This matches the table built below, less index 0. Two channels give 54 steps. Four channels
    // give 51 below model code 10, where the external-trigger steps are left out, and 56
    // otherwise.
    if (channels != 4) return 54;
    return modelCode < 10 ? 51 : 56;
}

std::vector<AdjustStep> AdjustStepTable(int channels, int modelCode) {
    const bool four = channels == 4;
    // Adjust loops from 1, so this default entry is never read.
    std::vector<AdjustStep> table(1); // steps count from 1
    table.push_back(Connect(0, C::InputsShorted));
    table.emplace_back(); // step 2 runs with step 1's values

    // The vertical system, DC levels from the calibrator.
    table.push_back(Connect(-14.85f, C::CalibratorToInputs));
    // Steps 4 to 16 keep step 3's calibrator routing and change only the level.
    Append(table, {-12.15f, -9.45f, -6.75f, -4.05f, -1.35f, 1.35f, 4.05f, 6.75f, 9.45f, 12.15f,
                   14.85f, -1.485f, 1.485f});
    table.push_back(Shorted(AdjustReset::Calibrator));
    table.push_back(Connect(-1.5f, C::CalibratorToInputs));
    Append(table, {-1.4612f, -1.2525f, -1.0438f, -0.835f, -0.6262f, -0.4175f, -0.2088f});
    table.push_back(Shorted(AdjustReset::Calibrator));
    table.push_back(Connect(0.2088f, C::CalibratorToInputs));
    Append(table, {0.4175f, 0.6262f, 0.835f, 1.0438f, 1.2525f, 1.4612f, 1.5f});
    table.push_back(Shorted(AdjustReset::Calibrator));
    table.push_back(Connect(-0.7f, C::CalibratorToInputs));
    Append(table, {0.7f, -7, 7, -70, 70});
    // This is step 42; four-channel scopes get the estimate "9", the others "5".
    table.push_back(Shorted(AdjustReset::Calibrator, four ? "9" : "5"));
    table.emplace_back(); // steps 43 and 44 run with step 42's values
    table.emplace_back();

    // The high-frequency response, one channel at a time.
    for (int n = 1; n <= channels; ++n) {
        // These are steps 45 onward, one per channel: 80 MHz at 0.4 Vpp to that channel alone.
        AdjustStep step = Sine(80, 0.4f, C::GeneratorToChannel, n);
        step.minutes = "1";
        table.push_back(step);
    }
    AdjustStep sineOff = Shorted(AdjustReset::Generator, four ? "2:45" : "2");
    // This stops the working frequency from holding 80 MHz during the shorted step.
    sineOff.frequency = 0;
    table.push_back(sineOff);
    // 0.055 MHz is 55 kHz, at 0.2 Vpp.
    table.push_back(Sine(0.055f, 0.2f, four ? C::GeneratorToChannel1 : C::GeneratorToBoth));

    // The external trigger input, which the four-channel scopes of the first series lack.
    if (!four || modelCode >= 10) {
        table.push_back(ExtTrig(-5));
        table.push_back(Level(-0.5f));
        table.push_back(ShortExtTrig());
        table.push_back(ExtTrig(0.5f));
        table.push_back(Level(5));
    }
    // The final step is always the fast-rise edge.
    table.push_back(FastRise());
    return table;
}

} // namespace korvane
