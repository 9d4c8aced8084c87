/*
 * Simulates the SG 5030 generator. The constructor resets the settings and registers a handler for
 * each header in commands_. receive hands every message to that table, whatever its arrival time,
 * and parse or range failures go through onError to reject. Amplitude, frequency and output state
 * are SimGenerator members; only the REFREQ switch is kept here, and it has no query.
 */
#include "sim/SimSg5030.h"

#include "sim/SourceValues.h"

namespace korvane::sim {

namespace {
constexpr double MaxVpp = 5.5, MaxHz = 550e6;
} // namespace

SimSg5030::SimSg5030(std::string identification) : identification_(std::move(identification)) {
    // An empty identification always means this default answer.
    if (identification_.empty()) identification_ = "ID TEK/SG5030,V81.1,F1.0";
    reset();
    commands_.add("ID?", [this](const Command&) { reply(identification_); });
    commands_.add("INIT", {}, [this](const Command&) { reset(); });
    commands_.add("AMPLitude", [this](const Command& c) {
        static const UnitTable units = {{"V", 1.0}, {"MV", 1e-3}};
        std::optional<double> vpp = ParseQuantity(c.argument, units);
        // Zero volts is accepted and negative values are not. Text that does not parse with a V or
        // MV unit is an IllegalValue; a level above the limit is a DataOutOfRange.
        if (!vpp || *vpp < 0) return c.fail(event::IllegalValue, "a level expected");
        if (*vpp > MaxVpp) return c.fail(event::DataOutOfRange, "5.5 V pp at most");
        amplitudeVpp_ = *vpp;
    });
    commands_.add("AMPLitude?",
                  [this](const Command&) { reply("AMPL " + FormatValue(amplitudeVpp_)); });
    commands_.add("FREquency", [this](const Command& c) {
        static const UnitTable units = {{"HZ", 1.0}, {"KHZ", 1e3}, {"MHZ", 1e6}};
        std::optional<double> hz = ParseQuantity(c.argument, units);
        // Unlike the level, a frequency of zero is refused too.
        if (!hz || *hz <= 0) return c.fail(event::IllegalValue, "a frequency expected");
        if (*hz > MaxHz) return c.fail(event::DataOutOfRange, "550 MHz at most");
        frequencyHz_ = *hz;
    });
    commands_.add("FREquency?",
                  [this](const Command&) { reply("FRE " + FormatValue(frequencyHz_)); });
    commands_.add("OUTput", [this](const Command& c) {
        if (auto on = ParseSwitch(c.argument))
            outputOn_ = *on;
        else
            c.fail(event::IllegalValue, "ON or OFF");
    });
    commands_.add("OUTput?", [this](const Command&) { reply(outputOn_ ? "OUT ON" : "OUT OFF"); });
    commands_.add("REFREQ", [this](const Command& c) {
        if (auto on = ParseSwitch(c.argument))
            referenceOn_ = *on;
        else
            c.fail(event::IllegalValue, "ON or OFF");
    });
    commands_.onError([this](const CommandError& error) { reject(error); });
}

// INIT restores 10 mV peak-to-peak at 50 kHz with both outputs off; the identification is kept.
void SimSg5030::reset() {
    amplitudeVpp_ = 0.01;
    frequencyHz_ = 50e3;
    outputOn_ = false;
    referenceOn_ = false;
}

void SimSg5030::receive(const std::string& message, double) {
    commands_.execute(message);
}

} // namespace korvane::sim
