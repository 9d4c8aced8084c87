/*
 * Simulates the SME signal generators. The constructor resets the state and binds SCPI headers,
 * with each SOURce: form sharing its short form's handler, and receive passes every message to
 * that table. Levels are stored as peak-to-peak volts whatever unit they arrive in. setLevel
 * converts volts or dBm to RMS to check the +16 dBm limit, and POWer? converts back into the unit
 * chosen by UNIT:POWer. The upper frequency limit depends on the model string.
 */
#include "sim/SimSme.h"

#include "sim/SourceValues.h"

#include <cmath>

namespace korvane::sim {

namespace {

// dBm are referred to this load: 0 dBm is 1 mW, so sqrt(50 × 0.001) ≈ 0.224 V RMS.
constexpr double LoadOhms = 50.0;
// The SMEs' ranges: 5 kHz up to 2.2, 3 or 6 GHz; levels up to +16 dBm with the overrange.
constexpr double MinFrequencyHz = 5e3;
constexpr double MaxLevelDbm = 16.0;
// Any model other than SME02 and SME06 gets the 3 GHz limit.
double MaxFrequencyHz(const std::string& model) {
    if (model == "SME02") return 2.2e9;
    if (model == "SME06") return 6e9;
    return 3e9;
}

// Inverse of RmsToDbm: -30 dBm is 1 µW, which gives about 7.07 mV RMS, the level after a reset.
double DbmToRms(double dbm) {
    return std::sqrt(LoadOhms * std::pow(10.0, (dbm - 30.0) / 10.0));
}
double RmsToDbm(double rms) {
    return 10.0 * std::log10(rms * rms / LoadOhms) + 30.0;
}

const UnitTable& FrequencyUnits() {
    static const UnitTable units = {{"HZ", 1.0}, {"KHZ", 1e3}, {"MHZ", 1e6}, {"GHZ", 1e9}};
    return units;
}

} // namespace

SimSme::SimSme(std::string model, std::string identification)
    : model_(std::move(model)), identification_(std::move(identification)) {
    if (identification_.empty()) identification_ = "ROHDE&SCHWARZ," + model_ + ",0,1.0";
    reset();
    commands_.add("*IDN?", [this](const Command&) { reply(identification_); });
    commands_.add("*RST", {}, [this](const Command&) { reset(); });
    // *CLS is accepted and has no effect, so programs that send it are not refused.
    commands_.add("*CLS", {}, [](const Command&) {});
    commands_.add("UNIT:POWer", [this](const Command& c) {
        std::string unit = ToUpper(c.argument);
        if (unit == "V")
            unitVolts_ = true;
        else if (unit == "DBM")
            unitVolts_ = false;
        else
            c.fail(event::IllegalValue, "V or DBM");
    });
    commands_.add("POWer", [this](const Command& c) { setLevel(c); });
    commands_.add("SOURce:POWer", [this](const Command& c) { setLevel(c); });
    commands_.add("POWer?", [this](const Command&) {
        double rms = PeakToPeakToRms(amplitudeVpp_);
        reply(FormatValue(unitVolts_ ? rms : RmsToDbm(rms)));
    });
    auto frequency = [this](const Command& c) {
        std::optional<double> hz = ParseQuantity(c.argument, FrequencyUnits());
        // An unparsable frequency is a DataTypeError here. Both ends of the range are inclusive.
        if (!hz) return c.fail(event::DataTypeError, "a frequency expected");
        if (*hz < MinFrequencyHz || *hz > MaxFrequencyHz(model_))
            return c.fail(event::DataOutOfRange, "beyond the " + model_ + "'s frequency range");
        frequencyHz_ = *hz;
    };
    commands_.add("FREQuency", frequency);
    commands_.add("SOURce:FREQuency", frequency);
    commands_.add("FREQuency?", [this](const Command&) { reply(FormatValue(frequencyHz_)); });
    auto output = [this](const Command& c) {
        if (auto on = ParseSwitch(c.argument))
            outputOn_ = *on;
        else
            c.fail(event::IllegalValue, "ON or OFF");
    };
    commands_.add("OUTPut", output);
    commands_.add("OUTPut:STATe", output);
    commands_.add("OUTPut?", [this](const Command&) { reply(outputOn_ ? "1" : "0"); });
    commands_.onError([this](const CommandError& error) { reject(error); });
}

// A reset gives 100 MHz and -30 dBm with the output off, and bare levels are read as dBm again.
void SimSme::reset() {
    unitVolts_ = false;
    frequencyHz_ = 100e6;
    amplitudeVpp_ = RmsToPeakToPeak(DbmToRms(-30.0));
    outputOn_ = false;
}

void SimSme::setLevel(const Command& command) {
    const std::string& argument = command.argument;
    size_t used = 0;
    std::optional<double> number = LeadingNumber(argument, used);
    // The unit is whatever follows the leading number, trimmed and upper-cased. With no number
    // this part stays empty and the level is refused below.
    std::string unit = ToUpper(Trim(number ? argument.substr(used) : ""));
    // A bare number takes the unit chosen by UNIT:POWer, so after a reset "POW -10" means -10 dBm.
    if (unit.empty()) unit = unitVolts_ ? "V" : "DBM";
    std::optional<double> rms;
    if (number) {
        if (unit == "V")
            rms = *number;
        else if (unit == "MV")
            rms = *number * 1e-3;
        else if (unit == "UV")
            rms = *number * 1e-6;
        else if (unit == "DBM")
            rms = DbmToRms(*number);
    }
    // Any other unit leaves rms empty and is refused. dBm always convert to a positive RMS value,
    // so the sign test only catches negative volts.
    if (!rms || *rms < 0) return command.fail(event::IllegalValue, "a level expected");
    // The limit is checked in dBm. +16 dBm is about 1.41 V RMS, and "POW 1.5 V" works out to about
    // 16.5 dBm, so it is refused.
    if (RmsToDbm(*rms) > MaxLevelDbm)
        return command.fail(event::DataOutOfRange, "above the SME's +16 dBm");
    amplitudeVpp_ = RmsToPeakToPeak(*rms);
}

void SimSme::receive(const std::string& message, double) {
    commands_.execute(message);
}

} // namespace korvane::sim
