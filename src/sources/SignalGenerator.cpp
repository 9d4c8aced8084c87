#include "sources/SignalGenerator.h"

#include "bus/GpibSupport.h"
#include "core/NumberText.h"
#include "core/ResultFormat.h"
#include "core/Text.h"
#include "sources/GeneratorModels.h"
#include "sources/SourceSupport.h"

#include <cmath>

namespace korvane {

namespace {

constexpr double PeakToPeakPerRms = 2.0 * 1.41421356237309505; // of a sine wave
constexpr int LastFrequencyRow = 21;
constexpr float OutputSettleSeconds = 0.5f;

// Row of the compensation table for a frequency in MHz: row 0 is the 50 kHz reference, then
// one row per 50 MHz. The divisor keeps exact multiples of 50 MHz clear of a rounding tie.
// -1 when the frequency lies beyond the table. A generator whose data file has fewer records
// (the SG 5030's twelve end at 500 MHz) uses its last record above it: the rows it leaves
// empty would set the generator to nothing.
int FrequencyRow(float frequency, const GeneratorModel* model) {
    if (frequency <= 0.1f) return 0;
    double row = std::nearbyint(static_cast<double>(frequency) / 49.99999) + 1;
    if (row > LastFrequencyRow) return -1;
    if (model && row > model->compRecords - 1) row = model->compRecords - 1;
    return static_cast<int>(row);
}

// An EngFormat text that shows a decimal point: whole numbers are given one decimal.
std::string WithPoint(float value, const std::string& unit, float intFrac) {
    std::string text = EngFormat(value, unit, intFrac);
    if (text.find('.') == std::string::npos) text = EngFormat(value, unit, 1.1f);
    return text;
}

struct Setting {
    float F = 0;   // Hz
    float Vpp = 0; // generator level
    float Vrms = 0;
    float R = 0; // attenuation ratio
    bool keepF = false, keepA = false, noCancel = false, compensate = false;
};

[[noreturn]] void ParameterMismatch(Bench& bench, float F, float amplitude) {
    EndWithMessage(bench,
                   Str(F) + "," + Str(std::fabs(amplitude)) + "\n\nCorrect problem and restart.",
                   "SetSG Parameter mismatch");
}

// The automatic path: the requested level L from the working level and the attenuator.
void Compensate(Bench& bench, const GeneratorModel* model, float frequency, float amplitude,
                Setting& s) {
    auto& state = bench.state;
    const int row = FrequencyRow(frequency, model);
    if (row < 0) ParameterMismatch(bench, s.F, amplitude);
    const float L = state.LastAmplitude;
    const double level = L;
    float K = 1.0f;
    int column = 0;
    bool matched = false;
    if (model) {
        for (const AttenuationStep& step : model->steps) {
            if (level >= 0.98 * step.nominal && level <= 1.02 * step.nominal) {
                s.R = step.ratio;
                matched = true;
                break;
            }
        }
        for (size_t i = 0; !matched && i < model->unity.size(); ++i) {
            if (level >= model->unity[i].low && level <= model->unity[i].high) {
                s.R = 1;
                column = model->unity[i].column;
                matched = true;
            }
        }
    }
    if (!matched) {
        s.R = 1;
        K = L / state.CompTable[0][0];
    }
    s.Vpp = K * state.CompTable[row][column];
    s.Vrms = static_cast<float>(s.Vpp / PeakToPeakPerRms);
    // A row the data file did not fill, or a zero reference, would set the generator to
    // nothing (or to no number at all) without a word: that is a setting it cannot make.
    if (!std::isfinite(s.Vpp) || !(s.Vpp > 0)) ParameterMismatch(bench, s.F, amplitude);
}

void PromptOperator(Bench& bench, const Setting& s) {
    std::string prompt =
        s.keepF ? "Dont Change the Frequency." : "Frequency: " + WithPoint(s.F, "Hz", 0);
    prompt += "\n";
    if (s.keepA)
        prompt += "Don't Change the Amplitude.";
    else
        prompt += "Amplitude:  " + WithPoint(s.Vpp, "V pp", 104) + " (" +
                  TrimBlanks(WithPoint(s.Vrms, "V rms", 104)) + ")";
    SourcePrompt(bench, prompt, bench.state.SGName, s.noCancel);
}

} // namespace

void SetSG(Bench& bench, float frequency, float amplitude) {
    auto& state = bench.state;
    if (frequency == 0 && amplitude == 0) {
        state.LastAttenuation = 0;
        state.LastAmplitude = 0;
        return;
    }
    const GeneratorModel* model = FindGeneratorModel(state.SGModel);
    Setting s;
    s.compensate = state.AutoMode == -1;

    if (frequency < 0) {
        s.compensate = false;
        s.F = static_cast<float>(-static_cast<double>(frequency) * 1e6);
    } else if (frequency == 0) {
        s.keepF = true;
        s.R = 1;
        s.compensate = false;
    } else {
        s.F = static_cast<float>(static_cast<double>(frequency) * 1e6);
    }

    float A = amplitude;
    if (A == 0) {
        if (state.LastAmplitude == 0)
            EndWithMessage(bench, "No previous value found !", "No Amplitude change ERROR");
        s.keepA = true;
    } else if (A < 0) {
        s.noCancel = true;
        A = -A;
    }
    if (A != 0 && A > 10) s.compensate = false;

    if (s.compensate) {
        if (!s.keepA) state.LastAmplitude = A;
        Compensate(bench, model, frequency, amplitude, s);
    } else {
        if (A >= 10) {
            s.Vrms = A - 10;
            s.Vpp = static_cast<float>(PeakToPeakPerRms * s.Vrms);
        } else if (A > 0) {
            s.Vpp = A;
            s.Vrms = static_cast<float>(A / PeakToPeakPerRms);
        }
        if (!s.keepA) state.LastAmplitude = s.Vpp;
        s.R = 1;
    }

    if (state.SGDev == 0) {
        PromptOperator(bench, s);
        return;
    }

    std::string command;
    if (model) {
        if (!s.keepA || s.compensate) {
            float limited = model->limitInRms ? s.Vrms : s.Vpp;
            if (limited > model->levelLimit) ParameterMismatch(bench, s.F, amplitude);
            command += model->amplitudePrefix + Str(model->amplitudeInRms ? s.Vrms : s.Vpp) +
                       model->amplitudeSuffix + ";";
        }
        if (!s.keepF) command += model->frequencyPrefix + Str(s.F) + model->frequencySuffix + ";";
        command += model->outputOn;
    }

    // The output stays off while the attenuation changes, so the scope never sees the
    // generator's working level undivided.
    if (s.R != state.LastAttenuation) {
        SendCommand(bench, state.SGDev, model ? model->outputOff : "");
        WaitSeconds(bench, OutputSettleSeconds);
        SetAttenuator(bench, state.AttDev, s.R);
        state.LastAttenuation = s.R;
    }
    SendCommand(bench, state.SGDev, command);
    ReturnToLocal(bench, state.SGDev);
}

void SetSGAsSeen(Bench& bench, float frequency, float amplitude) {
    auto& state = bench.state;
    if (amplitude > 0 && state.SGDev == 0) {
        std::string prompt =
            frequency == 0
                ? std::string("Don't change the Frequency.")
                : "Frequency: " +
                      EngFormat(static_cast<float>(std::fabs(static_cast<double>(frequency)) * 1e6),
                                "Hz", 1.1f);
        prompt += "\nAmplitude:  " + EngFormat(amplitude, "V pp", 104) + " as seen on the scope.";
        SourcePrompt(bench, prompt, state.SGName, false);
        return;
    }
    SetSG(bench, frequency, amplitude);
}

void SGOutput(Bench& bench, bool on) {
    const GeneratorModel* model = FindGeneratorModel(bench.state.SGModel);
    std::string command = model ? (on ? model->outputOn : model->outputOff) : "";
    SendCommand(bench, bench.state.SGDev, command);
    WaitSeconds(bench, OutputSettleSeconds);
}

void ResetSG(Bench& bench) {
    auto& state = bench.state;
    if (state.SGDev == 0) {
        SetSG(bench, 0.05f, -0.01f);
        return;
    }
    SGOutput(bench, false);
    if (const GeneratorModel* model = FindGeneratorModel(state.SGModel)) {
        for (const std::string& command : model->parkCommands)
            SendCommand(bench, state.SGDev, command);
        if (model->parkReturnsToLocal) ReturnToLocal(bench, state.SGDev);
    }
    SetSG(bench, 0, 0);
    InitAndLocal(bench, state.AttDev);
}

void SetAttenuator(Bench& bench, int16_t device, float ratio) {
    auto& state = bench.state;
    if (ratio > 0 && state.AttLocked) return;
    if (device == 0) return;
    if (ratio == 0) {
        state.AttLocked = false;
        return;
    }
    if (ratio < 0) {
        ratio = -ratio;
        state.AttLocked = true;
    }
    SendCommand(bench, device, "ATT " + NumberFormat(ratio, 103));
    WaitSeconds(bench, 0.001f);
}

void InitAndLocal(Bench& bench, int16_t device) {
    if (device == 0) return;
    SendCommand(bench, device, "INIT");
    ReturnToLocal(bench, device);
}

} // namespace korvane
