#pragma once

#include <optional>
#include <string>

namespace korvane::sim {

// What a prompt to set the manual sine generator asks for: "Frequency: 50.0 kHz" or "Dont
// Change the Frequency.", then "Amplitude:  6.000 mV pp (2.121 mV rms)", "Don't Change the
// Amplitude." or "Amplitude:  300.0 mV pp as seen on the scope.". Empty parts are kept.
struct GeneratorSetting {
    std::optional<double> frequencyHz;
    std::optional<double> vpp;
    bool asSeen = false; // the amplitude is what the scope must show
};
std::optional<GeneratorSetting> ParseGeneratorPrompt(const std::string& prompt);

// What an out-of-limit prompt of the source setting asks for: "The amplitude is out of
// limit!\nIncrease the SG 503 output amplitude to 500 mV P-P." gives the amplitude 0.5.
struct Correction {
    bool frequency = false; // else the amplitude
    double target = 0;      // Hz or volts peak-to-peak
};
std::optional<Correction> ParseCorrectionPrompt(const std::string& prompt);

// "100 mV" into 0.1 with unit "V": a number, an SI prefix and a unit; empty when the text is
// none.
std::optional<double> PrefixedQuantity(const std::string& text, std::string& unit);

} // namespace korvane::sim
