/*
 * Drives the DC/AC calibrator: SetCalibrator checks the function text and arguments, then either
 * sends one bus command to the calibrator or shows the operator a prompt with the same setting.
 * CalibratorCommand and OperatorPrompt build these two texts from the same value, function letter
 * and frequency. ResetCalibrator either sends an idle command or falls back to an OK-only 0 V
 * prompt through SetCalibrator.
 */
#include "sources/Calibrator.h"

#include "bus/GpibSupport.h"
#include "core/NumberText.h"
#include "core/ResultFormat.h"
#include "core/Text.h"
#include "sources/SourceSupport.h"

#include <algorithm>

namespace korvane {

namespace {

enum class Wiring { None, TwoWire, FourWire };

std::string CalibratorCommand(float value, char function, Wiring wiring, float frequency,
                              bool clearFirst) {
    std::string command = TrimBlanks(Str(value));
    std::string suffix(1, function);
    if (wiring != Wiring::None) {
        const bool four = wiring == Wiring::FourWire;
        // With wiring, 'V' in four-wire gives "VX1R1", 'Z' in two-wire gives "ZX0"; the "R" part
        // is added for voltage alone.
        suffix += four ? "X1" : "X0";
        if (function == 'V') suffix += four ? "R1" : "R0";
    }
    command += suffix;
    // An AC setting carries its frequency with "H" and no sign; a DC value that is zero or
    // positive gets a leading "+".
    if (frequency != 0)
        command += TrimBlanks(Str(frequency)) + "H";
    else if (value >= 0)
        command = "+" + command;
    if (clearFirst) command = "CC" + command;
    return command + ",N";
}

std::string OperatorPrompt(float value, char function, float frequency) {
    std::string qualifier;
    if (function == 'V' || function == 'A') {
        if (frequency == 0) {
            qualifier = ", DC";
        } else {
            std::string f = EngFormat(frequency, "Hz", 0);
            // A frequency text without a decimal point is formatted again so that it shows one.
            if (f.find('.') == std::string::npos) f = EngFormat(frequency, "Hz", 1.1f);
            // The min keeps the offset at the text's length when the text holds nothing but
            // blanks.
            qualifier = ", " + f.substr(std::min(f.find_first_not_of(' '), f.size()));
        }
    }
    std::string unit = function == 'Z' ? "Ohm" : std::string(1, function);
    return TrimBlanks(EngFormat(value, unit, 0)) + qualifier;
}

} // namespace

void SetCalibrator(Bench& bench, float value, const std::string& function, float frequency) {
    auto& s = bench.state;
    std::string f = TrimBlanks(function);
    bool clearFirst = false;
    if (!f.empty() && f.front() == '*') {
        clearFirst = true;
        f.erase(0, 1);
    }
    // A function written in lower case ("v", "a", "r", "var") asks the operator for OK alone.
    bool okOnly = false;
    // Any part of "var" matches, such as "v", "ar" or "var", and is turned to upper case.
    if (std::string("var").find(f) != std::string::npos) {
        okOnly = true;
        f = UpperCase(f);
    }
    Wiring wiring = Wiring::None;
    // The entries sit at 0 ("2V"), 3 ("2R"), 6 ("4V") and 9 ("4R"), so an offset of 6 or more
    // means four-wire; "2A" or a bare letter finds none.
    size_t p = std::string(" 2V 2R 4V 4R").find(" " + UpperCase(f));
    if (p != std::string::npos) wiring = p >= 6 ? Wiring::FourWire : Wiring::TwoWire;

    // Only the last character is the function; a "2" or "4" before it has already been read.
    const std::string letter = f.empty() ? std::string() : f.substr(f.size() - 1);
    if (letter != "V" && letter != "A" && letter != "R")
        EndWithMessage(bench, "Function: " + letter + "\n\nCorrect problem and restart.",
                       "SetCalibrator Unknown Function");
    char fn = letter[0];
    // The calibrator sources no negative AC level, no negative resistance, no AC resistance,
    // and nothing at a negative frequency.
    if ((frequency > 0 && value < 0) || (fn == 'R' && (value < 0 || frequency > 0)) ||
        frequency < 0)
        EndWithMessage(bench,
                       Str(value) + ", " + letter + "," + Str(frequency) +
                           "\n\nCorrect problem and restart.",
                       "SetCalibrator Parameter mismatch");
    // The calibrator's command and the prompt both use 'Z' for resistance.
    if (fn == 'R') fn = 'Z';

    // A nonzero device address sends the command over the bus; zero leaves the setting to the
    // operator.
    if (s.CalDev != 0) {
        SendCommand(bench, s.CalDev, CalibratorCommand(value, fn, wiring, frequency, clearFirst));
        WaitSeconds(bench, 1.0f);
        ReturnToLocal(bench, s.CalDev);
        return;
    }
    SourcePrompt(bench, OperatorPrompt(value, fn, frequency), s.CalName, okOnly);
}

void ResetCalibrator(Bench& bench) {
    auto& s = bench.state;
    if (s.CalDev == 0) {
        // The lower-case "v" asks for 0 V DC with OK alone.
        SetCalibrator(bench, 0, "v", 0);
        return;
    }
    // Model code 5100 is cleared with "CC"; any other model gets "*RST".
    SendCommand(bench, s.CalDev, s.CalModel == 5100 ? "CC" : "*RST");
    ReturnToLocal(bench, s.CalDev);
    if (s.AutoMode != 0) WaitSeconds(bench, 1.0f);
}

} // namespace korvane
